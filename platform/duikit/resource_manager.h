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
// A process-wide singleton for the UI thread (GetInstance / Release).
#ifndef PLATFORM_DUIKIT_RESOURCE_MANAGER_H_
#define PLATFORM_DUIKIT_RESOURCE_MANAGER_H_

#include <map>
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
  void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
  IQueryControlText* GetTextQueryInterface() const { return m_pQuerypInterface; }
  CDuiString GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr);
  bool HasText(LPCTSTR lpstrId) const;
  void ResetTextMap() { m_mTextResourceHashMap.clear(); }

 private:
  CResourceManager() = default;
  bool ParseXml(LPCTSTR pstrXml, std::string* bytes) const;

  std::map<std::wstring, CDuiString> m_mResources;
  std::map<std::wstring, CDuiString> m_mTextResourceHashMap;
  IQueryControlText* m_pQuerypInterface = nullptr;  // Not owned.
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_RESOURCE_MANAGER_H_
