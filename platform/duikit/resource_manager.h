// CResourceManager: the skin package's resource index (index.xml: resource
// ids such as "IDR_MAIN_LAYOUT_XML" to files of the package) and the one
// text table filled from language bundles (ids to texts). Text lookup: the
// table, then the installed IQueryControlText provider (its answer is kept
// in the table), then the id itself.
//
// Index format: <Res><Xml id="IDR_..." path="folder/file.xml"/>...</Res>
// (any element with "id" and "path"). Bundle format:
// <Language><Text id="IDR_TEXT_..." value="..."/>...</Language>.
//
// A process-wide singleton (GetInstance / Release on the UI thread). The
// resource index belongs to the UI thread; the text table may be read from
// any thread (the web API client looks up its URL templates on the UI and
// the logic thread): LoadLanguage, GetText, HasText and ResetTextMap take
// |text_lock_|, so a lookup and the cache fill of a provider's answer are
// one step.
#ifndef PLATFORM_DUIKIT_RESOURCE_MANAGER_H_
#define PLATFORM_DUIKIT_RESOURCE_MANAGER_H_

#include <map>
#include <mutex>
#include <string>

#include "platform/duikit/ui_defs.h"

namespace DuiLib {

class CResourceManager {
 public:
  static CResourceManager* GetInstance();
  // Deletes the singleton; the next GetInstance makes a fresh one.
  static void Release();

  // Loads an index from a skin file name or from XML text (begins with "<").
  // False when it cannot be read or parsed.
  bool LoadResource(LPCTSTR pstrXml, LPCTSTR type = nullptr);
  // The package path of a resource id; empty when the index lacks it.
  CDuiString GetXmlPath(LPCTSTR lpstrId) const;
  CDuiString GetImagePath(LPCTSTR lpstrId) const { return GetXmlPath(lpstrId); }
  void ResetResourceMap() { m_mResources.clear(); }

  // Loads a language bundle from a skin file name or from XML text.
  bool LoadLanguage(LPCTSTR pstrXml);
  void SetTextQueryInterface(IQueryControlText* pInterface);
  IQueryControlText* GetTextQueryInterface() const;
  CDuiString GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr);
  bool HasText(LPCTSTR lpstrId) const;
  void ResetTextMap();

 private:
  CResourceManager() = default;
  bool ParseXml(LPCTSTR pstrXml, std::string* bytes) const;

  std::map<std::wstring, CDuiString> m_mResources;
  mutable std::mutex text_lock_;
  std::map<std::wstring, CDuiString> m_mTextResourceHashMap;  // Guarded by text_lock_.
  IQueryControlText* m_pQuerypInterface = nullptr;            // Not owned. Guarded by text_lock_.
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_RESOURCE_MANAGER_H_
