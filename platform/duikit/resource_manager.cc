/*
 * Turns XML, given as a skin file name or as literal text, into two lookup tables and answers
 * queries from them. Both loaders get UTF-8 bytes from ParseXml, parse them with pugixml and store
 * the entries under wide ids. They merge into what is there, a repeated id taking the newer value,
 * and a failed read or parse returns before a table is touched.
 */
#include "platform/duikit/resource_manager.h"

#include <pugixml.hpp>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/sysapi/encoding.h"

namespace DuiLib {
namespace {
std::mutex g_instance_lock;
CResourceManager* g_instance = nullptr;  // Guarded by g_instance_lock.
}  // namespace

CResourceManager* CResourceManager::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instance_lock);
  if (!g_instance)
    g_instance = new CResourceManager();
  return g_instance;
}

// Pointers from an earlier GetInstance dangle after this, and both tables are gone with the
// object.
void CResourceManager::Release() {
  std::lock_guard<std::mutex> lock(g_instance_lock);
  delete g_instance;
  g_instance = nullptr;
}

bool CResourceManager::ParseXml(LPCTSTR pstrXml, std::string* bytes) const {
  if (!pstrXml || !*pstrXml)
    return false;
  const wchar_t* p = pstrXml;
  // Skips leading blanks and a byte order mark so that indented XML text is still recognised by
  // its "<"; a file name goes on untrimmed.
  while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n' || *p == 0xFEFF)
    ++p;
  if (*p == L'<') {
    *bytes = sysapi::WideToUtf8(p);
    return true;
  }
  return CPaintManagerUI::ReadSkinFile(pstrXml, bytes);
}

bool CResourceManager::LoadResource(LPCTSTR pstrXml, LPCTSTR type) {
  std::string bytes;
  if (!ParseXml(pstrXml, &bytes))
    return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size()))
    return false;
  for (pugi::xml_node node : doc.document_element().children()) {
    const char* id = node.attribute("id").value();
    const char* path = node.attribute("path").value();
    if (!*id || !*path)
      continue;
    m_mResources[sysapi::Utf8ToWide(id)] = sysapi::Utf8ToWide(path).c_str();
  }
  return true;
}

CDuiString CResourceManager::GetXmlPath(LPCTSTR lpstrId) const {
  auto it = m_mResources.find(lpstrId ? lpstrId : L"");
  return it == m_mResources.end() ? CDuiString() : it->second;
}

bool CResourceManager::LoadLanguage(LPCTSTR pstrXml) {
  std::string bytes;
  if (!ParseXml(pstrXml, &bytes))
    return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size()))
    return false;
  // Taken after reading and parsing, so lookups on other threads wait just for the fill.
  std::lock_guard<std::mutex> lock(text_lock_);
  for (pugi::xml_node node : doc.document_element().children()) {
    const char* id = node.attribute("id").value();
    if (!*id)
      continue;
    // A missing "value" stores an empty text, which GetText then returns instead of the id.
    m_mTextResourceHashMap[sysapi::Utf8ToWide(id)] =
        sysapi::Utf8ToWide(node.attribute("value").value()).c_str();
  }
  return true;
}

bool CResourceManager::HasText(LPCTSTR lpstrId) const {
  std::lock_guard<std::mutex> lock(text_lock_);
  return m_mTextResourceHashMap.count(lpstrId ? lpstrId : L"") != 0;
}

void CResourceManager::SetTextQueryInterface(IQueryControlText* pInterface) {
  std::lock_guard<std::mutex> lock(text_lock_);
  m_pQuerypInterface = pInterface;
}

IQueryControlText* CResourceManager::GetTextQueryInterface() const {
  std::lock_guard<std::mutex> lock(text_lock_);
  return m_pQuerypInterface;
}

void CResourceManager::ResetTextMap() {
  std::lock_guard<std::mutex> lock(text_lock_);
  m_mTextResourceHashMap.clear();
}

CDuiString CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
  if (!lpstrId)
    return CDuiString();
  std::lock_guard<std::mutex> lock(text_lock_);
  auto it = m_mTextResourceHashMap.find(lpstrId);
  if (it != m_mTextResourceHashMap.end())
    return it->second;
  if (m_pQuerypInterface) {
    // Runs with text_lock_ held, and the mutex is not recursive, so the provider must not call
    // back into the text methods. The answer is kept by id alone: a later lookup with another
    // lpstrType gets the same text.
    LPCTSTR answer = m_pQuerypInterface->QueryControlText(lpstrId, lpstrType);
    if (answer) {
      m_mTextResourceHashMap[lpstrId] = answer;
      return answer;
    }
  }
  // A null answer is not stored, so the next lookup asks the provider again.
  return lpstrId;
}

}  // namespace DuiLib
