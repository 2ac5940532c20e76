/*
 * Runs a window's control tree: it turns window messages into control events, lays out and paints
 * the tree, and keeps the timers, focus, names, fonts and images that controls use. Messages enter
 * at MessageHandler, where filters come first; for mouse input FindControl then picks a target and
 * FireEvent calls it. Asynchronous notifications and discarded controls wait in queues that
 * ProcessAsyncNotify empties after the outermost message. Skin resources and the list of live
 * managers are shared by the whole process. Managers hold raw control pointers, so a control has
 * to go through ReapObjects before its memory is freed.
 */
#include "platform/duikit/paint_manager_ui.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "platform/duikit/control_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/zip_reader.h"
#include "platform/winc/clock.h"

namespace DuiLib {
namespace {

// Process-wide skin state; UI thread.
struct SkinState {
  HINSTANCE instance = nullptr;
  HINSTANCE resource_dll = nullptr;
  // Base folder for loose skin files, and for archives given by a relative path.
  CDuiString resource_path;
  CDuiString resource_zip;
  bool cached_zip = true;
  int resource_type = UILIB_FILE;
  std::unique_ptr<zip::ZipReader> zip;
  // Lower-case, "/"-separated entry name -> entry index.
  std::map<std::wstring, int> entries;
  // Copied into events by FireEvent until a mouse message has gone through MessageHandler, which
  // sets it back to zero.
  ULONG_PTR next_extra_info = 0;
  // Not owned: constructors add themselves and destructors take themselves out, so an entry is a
  // live manager.
  std::vector<CPaintManagerUI*> managers;
};

// The state is allocated once and never freed, so a manager destroyed late, during static
// destruction, can still take itself off the list.
SkinState& Skin() {
  static SkinState* state = new SkinState;
  return *state;
}

// Gives names one spelling so they can be compared as plain strings: "\Images\Btn.PNG" becomes
// "images/btn.png". Null gives an empty string. Archive entries, requested files and control names
// for default attributes go through here, so a change affects those lookups together.
std::wstring NormalizeName(LPCTSTR name) {
  std::wstring s = name ? name : L"";
  for (wchar_t& c : s) {
    if (c == L'\\')
      c = L'/';
    c = static_cast<wchar_t>(FoldCase(c));
  }
  // Leading slashes go, so "/a.png" and "a.png" reach the same entry.
  size_t start = 0;
  while (start < s.size() && s[start] == L'/')
    ++start;
  return s.substr(start);
}

// Rebuilds the name index for the open archive. Unreadable entries are skipped and do not make the
// call fail; false means that no archive is open.
bool IndexZip(SkinState& st) {
  st.entries.clear();
  if (!st.zip)
    return false;
  for (int i = 0; i < st.zip->entry_count(); ++i) {
    zip::ZipEntry entry;
    if (st.zip->GetEntry(i, &entry) != zip::kZipOk)
      continue;
    // emplace keeps the first index when two entries differ merely in case or slash style.
    st.entries.emplace(NormalizeName(entry.name), i);
  }
  return true;
}

// Finds |rel| below |root| comparing each path component without case.
bool FindFileNoCase(const std::filesystem::path& root,
                    const std::wstring& rel,
                    std::filesystem::path* out) {
  namespace fs = std::filesystem;
  // |rel| must already have gone through NormalizeName, since the folder scan compares normalized
  // file names with its parts as they are. For "images/btn.png" the loop first settles on a folder
  // such as "Images", then looks for the file inside it. It does not go back to try a second
  // folder whose name differs in case.
  fs::path cur = root;
  size_t pos = 0;
  std::error_code ec;
  while (pos <= rel.size()) {
    size_t slash = rel.find(L'/', pos);
    std::wstring part =
        rel.substr(pos, slash == std::wstring::npos ? std::wstring::npos : slash - pos);
    // Doubled or trailing slashes give empty parts, which leave |cur| where it is.
    if (!part.empty()) {
      // The direct lookup spares a folder scan when the name on disk is already lower-case.
      fs::path exact = cur / sysapi::WideToUtf8(part);
      if (fs::exists(exact, ec)) {
        cur = exact;
      } else {
        bool found = false;
        for (const auto& e : fs::directory_iterator(cur, ec)) {
          if (NormalizeName(sysapi::Utf8ToWide(e.path().filename().string()).c_str()) == part) {
            cur = e.path();
            found = true;
            break;
          }
        }
        if (!found)
          return false;
      }
    }
    if (slash == std::wstring::npos)
      break;
    pos = slash + 1;
  }
  *out = cur;
  // A path that ends on a folder is no match, even though each part was found.
  return fs::is_regular_file(cur, ec);
}

// Converts microseconds to milliseconds, so 1234567 gives 1234. The 32-bit result wraps after
// about 49.7 days; compare two stamps by unsigned subtraction, not by size.
DWORD NowMs() {
  return static_cast<DWORD>(winc::GetClock().NowUs() / 1000);
}

}  // namespace

// ---- Process-wide ----------------------------------------------------------

HINSTANCE CPaintManagerUI::GetInstance() {
  return Skin().instance;
}
void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
  Skin().instance = hInst;
}
// Falls back to the program instance while no separate resource module is set.
HINSTANCE CPaintManagerUI::GetResourceDll() {
  return Skin().resource_dll ? Skin().resource_dll : Skin().instance;
}
void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) {
  Skin().resource_dll = hInst;
}
// Takes the folder from the running executable's link, with a trailing slash: "/opt/app/demo"
// gives "/opt/app/".
CDuiString CPaintManagerUI::GetInstancePath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return sysapi::Utf8ToWide(exe.parent_path().string() + "/").c_str();
}
const CDuiString& CPaintManagerUI::GetResourcePath() {
  return Skin().resource_path;
}
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  Skin().resource_path = pStrPath;
}
int CPaintManagerUI::GetResourceType() {
  return Skin().resource_type;
}
void CPaintManagerUI::SetResourceType(int nType) {
  Skin().resource_type = nType;
}
const CDuiString& CPaintManagerUI::GetResourceZip() {
  return Skin().resource_zip;
}
bool CPaintManagerUI::IsCachedResourceZip() {
  return Skin().cached_zip;
}
bool CPaintManagerUI::HasResourceZip() {
  return Skin().zip != nullptr;
}

// The index goes together with the archive, because its numbers mean nothing for another one. The
// resource path stays, so loose files can still be read.
void CPaintManagerUI::CloseResourceZip() {
  SkinState& st = Skin();
  st.zip.reset();
  st.entries.clear();
  st.resource_zip.Empty();
}

// Replaces the current archive. The old one is closed before the new one is tried, so a failed
// call leaves no archive open.
bool CPaintManagerUI::SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip) {
  CloseResourceZip();
  SkinState& st = Skin();
  // A relative name is joined to the resource path: with "/opt/skin", "a.zip" opens
  // "/opt/skin/a.zip". A name that starts with a slash, or any name while no resource path is set,
  // is used as given. SetResourcePath therefore has to come first for relative names.
  std::wstring path = pstrZip ? pstrZip : L"";
  if (!path.empty() && path[0] != L'/' && !st.resource_path.IsEmpty())
    path = std::wstring(st.resource_path.GetData()) + L"/" + path;
  st.zip = zip::ZipReader::Open(path);
  if (!st.zip)
    return false;
  st.resource_zip = pstrZip;
  st.cached_zip = bCachedResourceZip;
  return IndexZip(st);
}

// Same as above for an archive held in memory; |name| is what GetResourceZip reports afterwards. A
// null or empty buffer still closes the archive that was open.
bool CPaintManagerUI::SetResourceZip(const void* pVoid, unsigned int len, LPCTSTR name) {
  CloseResourceZip();
  if (!pVoid || len == 0)
    return false;
  SkinState& st = Skin();
  st.zip = zip::ZipReader::OpenFromMemory(pVoid, len);
  if (!st.zip)
    return false;
  st.resource_zip = name;
  st.cached_zip = true;
  return IndexZip(st);
}

// Looks in the archive first and then in the resource folder, ignoring case and slash style in
// both.
bool CPaintManagerUI::ReadSkinFile(LPCTSTR name, std::string* bytes) {
  if (!name || !*name || !bytes)
    return false;
  SkinState& st = Skin();
  std::wstring key = NormalizeName(name);
  if (st.zip) {
    auto it = st.entries.find(key);
    if (it != st.entries.end()) {
      // Extraction goes to a local string, so |bytes| keeps its old content when it fails.
      std::string data;
      if (st.zip->ExtractToMemory(it->second, &data) == zip::kZipOk) {
        *bytes = std::move(data);
        return true;
      }
      // An entry that is listed but cannot be extracted ends the search; the folder is tried just
      // for names the archive does not list.
      return false;
    }
  }
  if (!st.resource_path.IsEmpty()) {
    std::filesystem::path found;
    if (FindFileNoCase(sysapi::NativePath(st.resource_path.GetData()), key, &found))
      return sysapi::ReadFileToString(found.string(), bytes);
  }
  return false;
}

void CPaintManagerUI::SetNextMessageExtraInfo(ULONG_PTR info) {
  Skin().next_extra_info = info;
}

// True means that the message was consumed, and MessageLoop then neither translates nor dispatches
// it.
bool CPaintManagerUI::TranslateMessage(const MSG* pMsg) {
  if (!pMsg)
    return false;
  // The manager of the message's own window first, then those of its
  // parents and owners outwards, so that a pop-up sees its keys before the
  // window that opened it.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    std::vector<CPaintManagerUI*> managers = Skin().managers;
    for (CPaintManagerUI* pm : managers) {
      auto& live = Skin().managers;
      if (pm->m_hWndPaint != h || std::find(live.begin(), live.end(), pm) == live.end())
        continue;
      // Within one manager, pre-message filters get the message before the accelerators do.
      LRESULT res = 0;
      if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, res))
        return true;
      if (pm->TranslateAccelerator(const_cast<MSG*>(pMsg)))
        return true;
    }
  }
  return false;
}

// Runs until GetMessageW returns zero, which it does on WM_QUIT.
void CPaintManagerUI::MessageLoop() {
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0)) {
    if (!TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void CPaintManagerUI::Term() {
  CloseResourceZip();
}

// ---- Instance --------------------------------------------------------------

CPaintManagerUI::CPaintManagerUI() {
  // Just the description is set here; GetDefaultFontInfo makes the font handle on first use.
  m_DefaultFontInfo.sFontName = _T("微软雅黑");
  m_DefaultFontInfo.iSize = 12;
  Skin().managers.push_back(this);
}

// The order matters. The manager leaves the process-wide list first, so SetAllDPI and
// TranslateMessage no longer reach it. Timers and undelivered notifications go before the controls
// they point to, and fonts and images go last, after the controls.
CPaintManagerUI::~CPaintManagerUI() {
  auto& ms = Skin().managers;
  ms.erase(std::remove(ms.begin(), ms.end(), this), ms.end());
  RemoveAllTimers();
  m_aAsyncNotify.clear();
  // m_pRoot is cleared before the delete, so code that runs while the tree is torn down finds no
  // root to search or paint.
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
  // Takes the controls that were already waiting as well as those queued while the root was being
  // deleted.
  CleanupDelayed();
  for (auto& f : m_mFonts)
    DeleteObject(f.second.hFont);
  if (m_DefaultFontInfo.hFont)
    DeleteObject(m_DefaultFontInfo.hFont);
  RemoveAllImages();
  if (m_hDcPaint) {
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a device context.
    SelectObject(m_hDcPaint, m_hDcOldBitmap);
    DeleteObject(m_hDcBitmap);
    DeleteDC(m_hDcPaint);
  }
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
  m_hWndPaint = hWnd;
  m_sName = pstrName;
}

// Without a live window the initial size stands in, which lets RenderToBitmap lay out and draw a
// tree that has no window.
RECT CPaintManagerUI::GetClientRect() const {
  RECT rc{0, 0, m_szInitWindowSize.cx, m_szInitWindowSize.cy};
  if (m_hWndPaint && ::IsWindow(m_hWndPaint))
    ::GetClientRect(m_hWndPaint, &rc);
  return rc;
}

// Returns the scaled size, while m_szInitWindowSize keeps the unscaled one.
SIZE CPaintManagerUI::GetInitSize() const {
  return SIZE{m_dpi.Scale(m_szInitWindowSize.cx), m_dpi.Scale(m_szInitWindowSize.cy)};
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInitWindowSize = SIZE{cx, cy};
  // The window is resized just while no tree is attached. Afterwards a new initial size is stored
  // and a layout requested, but the window keeps its size.
  if (!m_pRoot && m_hWndPaint && ::IsWindow(m_hWndPaint)) {
    RECT rc;
    ::GetWindowRect(m_hWndPaint, &rc);
    ::MoveWindow(m_hWndPaint, rc.left, rc.top, m_dpi.Scale(cx), m_dpi.Scale(cy), TRUE);
  }
  NeedUpdate();
}

// Changes the scale, asks for a new layout and drops the font handles. The font descriptions stay,
// and GetFontInfo makes each handle again when it is next asked for. An HFONT obtained before this
// call is no longer valid, so callers should keep the font id instead.
void CPaintManagerUI::SetDPI(int iDPI) {
  m_dpi.SetScale(iDPI);
  if (m_pRoot)
    m_pRoot->NeedUpdate();
  NeedUpdate();
  // Fonts are made for one scale.
  for (auto& f : m_mFonts) {
    TFontInfo& info = f.second;
    DeleteObject(info.hFont);
    info.hFont = nullptr;
  }
  if (m_DefaultFontInfo.hFont) {
    DeleteObject(m_DefaultFontInfo.hFont);
    m_DefaultFontInfo.hFont = nullptr;
  }
}

void CPaintManagerUI::SetAllDPI(int iDPI) {
  for (CPaintManagerUI* pm : Skin().managers)
    pm->SetDPI(iDPI);
}

// ---- Tree ------------------------------------------------------------------

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  // Makes |pControl| the root and takes ownership of it. The old tree is queued, not deleted on
  // the spot, since this call may come from an event handler of a control in that tree.
  if (!pControl)
    return false;
  if (m_pRoot && m_pRoot != pControl) {
    CControlUI* old = m_pRoot;
    // Names, focus, hover and press are cleared here because they may point into the old tree,
    // which stays allocated for a while but must get no more input.
    m_pRoot = nullptr;
    m_mNameHash.clear();
    m_mNamesOf.clear();
    m_pFocus = m_pEventHover = m_pEventClick = nullptr;
    AddDelayedCleanup(old);
  }
  m_pRoot = pControl;
  // Nothing is laid out yet; the next UpdateLayout does it, from a paint, a resize or a mouse
  // message.
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  return InitControls(pControl, nullptr);
}

// FindControl callback that registers names. It returns null, so no control counts as a match and
// the walk goes on through the tree.
CControlUI* CPaintManagerUI::FindControlFromNameHash(CControlUI* pThis, LPVOID pData) {
  auto* pm = static_cast<CPaintManagerUI*>(pData);
  const CDuiString& name = pThis->GetName();
  if (!name.IsEmpty())
    pm->AddName(name.str(), pThis);
  return nullptr;
}

// The first control to register a name keeps it; a later one with the same name is not entered.
// m_mNamesOf mirrors m_mNameHash from control to name, and both are changed together, so that
// ReapObjects can drop a control's names without searching the whole table.
void CPaintManagerUI::AddName(const std::wstring& name, CControlUI* pControl) {
  if (m_mNameHash.try_emplace(name, pControl).second)
    m_mNamesOf.emplace(pControl, name);
}

void CPaintManagerUI::RemoveName(const std::wstring& name, CControlUI* pControl) {
  auto it = m_mNameHash.find(name);
  // A control can give up just a name it holds itself. If A and B are both called "ok" and A came
  // first, renaming B leaves A findable.
  if (it == m_mNameHash.end() || it->second != pControl)
    return;
  m_mNameHash.erase(it);
  auto [first, last] = m_mNamesOf.equal_range(pControl);
  for (auto n = first; n != last; ++n) {
    if (n->second == name) {
      m_mNamesOf.erase(n);
      break;
    }
  }
}

// Accepts the first control it is offered. The test against the point is left to the walk, which
// gets the point as data and UIFIND_HITTEST as a flag.
CControlUI* CPaintManagerUI::FindControlFromPoint(CControlUI* pThis, LPVOID pData) {
  return pThis;
}

// Ties a subtree to this manager and registers its names. With no parent given, the control keeps
// the one it already has.
bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (!pControl)
    return false;
  pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
  pControl->FindControl(FindControlFromNameHash, this, UIFIND_ALL);
  return true;
}

void CPaintManagerUI::RenameControl(CControlUI* pControl, LPCTSTR oldName, LPCTSTR newName) {
  if (oldName && *oldName)
    RemoveName(oldName, pControl);
  if (newName && *newName)
    AddName(newName, pControl);
}

// Removes this manager's references to a control: input state, timers, names, option groups and
// pending notifications. It does not delete the control. Any new member that stores a control
// pointer needs its own line here, or it would dangle.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (!pControl)
    return;
  if (pControl == m_pEventClick)
    m_pEventClick = nullptr;
  if (pControl == m_pEventHover)
    m_pEventHover = nullptr;
  if (pControl == m_pFocus)
    m_pFocus = nullptr;
  if (pControl == m_pRoot)
    m_pRoot = nullptr;
  KillTimer(pControl);
  auto [first, last] = m_mNamesOf.equal_range(pControl);
  for (auto n = first; n != last; ++n) {
    // The holder is compared again, so a name that belongs to another control is left alone.
    auto it = m_mNameHash.find(n->second);
    if (it != m_mNameHash.end() && it->second == pControl)
      m_mNameHash.erase(it);
  }
  m_mNamesOf.erase(pControl);
  auto [g_first, g_last] = m_mGroupsOf.equal_range(pControl);
  for (auto g = g_first; g != g_last; ++g) {
    auto it = m_mOptionGroup.find(g->second);
    if (it == m_mOptionGroup.end())
      continue;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
  }
  m_mGroupsOf.erase(pControl);
  // Notifications still queued from this control are dropped, not delivered, because their pSender
  // would point to freed memory.
  m_aAsyncNotify.erase(
      std::remove_if(m_aAsyncNotify.begin(), m_aAsyncNotify.end(),
                     [pControl](const TNotifyUI& n) { return n.pSender == pControl; }),
      m_aAsyncNotify.end());
}

// Takes ownership of a control and deletes it later, so it is safe to call from that control's own
// handler. Without a window no message is posted, and the control waits for the next queue run or
// for the destructor.
void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (!pControl)
    return;
  pControl->SetManager(this, nullptr, false);
  m_aDelayedCleanup.push_back(pControl);
  // One posted message serves the whole queue. m_bAsyncPosted, shared with SendNotify, holds back
  // further posts until ProcessAsyncNotify clears it.
  if (m_hWndPaint && ::IsWindow(m_hWndPaint) && !m_bAsyncPosted) {
    m_bAsyncPosted = true;
    ::PostMessageW(m_hWndPaint, WM_DUI_ASYNC_NOTIFY, 0, 0);
  }
}

// Works on a swapped-out batch, since a destructor that queues another control would otherwise
// grow the vector being walked. The outer loop repeats until a batch adds nothing.
void CPaintManagerUI::CleanupDelayed() {
  std::vector<CControlUI*> items;
  while (!m_aDelayedCleanup.empty()) {
    items.swap(m_aDelayedCleanup);  // A deleted control may queue more.
    for (CControlUI* c : items)
      delete c;
    items.clear();
  }
  // The queue keeps its room: a list refilled again and again queues as
  // many rows each time.
  if (items.capacity() > m_aDelayedCleanup.capacity())
    items.swap(m_aDelayedCleanup);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot)
    return nullptr;
  return m_pRoot->FindControl(FindControlFromPoint, &pt,
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

// Answers from the name table without walking the tree. For a duplicated name this is the control
// that registered it first.
CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  auto it = m_mNameHash.find(pstrName ? pstrName : L"");
  return it == m_mNameHash.end() ? nullptr : it->second;
}

// A null parent means the whole tree, as in the other FindSub functions.
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
  if (!pParent)
    pParent = m_pRoot;
  if (!pParent)
    return nullptr;
  return pParent->FindControl(FindControlFromPoint, &pt,
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

namespace {
struct NameSearch {
  LPCTSTR name;
  CControlUI* found = nullptr;
};
// |index| counts down over the matches. With index 2, the first two matches lower it to 1 and 0,
// and the third is taken. When |all| is set, matches are collected there and the index is ignored.
struct ClassSearch {
  LPCTSTR cls;
  int index;
  std::vector<CControlUI*>* all;
  CControlUI* found = nullptr;
};
CControlUI* MatchName(CControlUI* c, LPVOID data) {
  auto* s = static_cast<NameSearch*>(data);
  if (!s->found && c->GetName() == s->name)
    s->found = c;
  // Null keeps the walk going; the result travels back in |found|, which a later match does not
  // overwrite.
  return nullptr;
}
CControlUI* MatchClass(CControlUI* c, LPVOID data) {
  auto* s = static_cast<ClassSearch*>(data);
  if (EqualNoCase(c->GetClass(), s->cls)) {
    if (s->all)
      s->all->push_back(c);
    else if (!s->found && s->index-- == 0)
      s->found = c;
  }
  return nullptr;
}
}  // namespace

// Walks the subtree instead of using the name table, so it also finds a control whose name is
// registered to another control elsewhere in the window.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
  if (!pParent)
    pParent = m_pRoot;
  if (!pParent || !pstrName || !*pstrName)
    return nullptr;
  NameSearch s{pstrName};
  pParent->FindControl(MatchName, &s, UIFIND_ALL);
  return s.found;
}

// |iIndex| starts at zero; null comes back when there are too few matches.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent,
                                                   LPCTSTR pstrClass,
                                                   int iIndex) {
  if (!pParent)
    pParent = m_pRoot;
  if (!pParent)
    return nullptr;
  ClassSearch s{pstrClass, iIndex, nullptr};
  pParent->FindControl(MatchClass, &s, UIFIND_ALL);
  return s.found;
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent,
                                                                 LPCTSTR pstrClass) {
  std::vector<CControlUI*> all;
  if (!pParent)
    pParent = m_pRoot;
  if (!pParent)
    return all;
  ClassSearch s{pstrClass, 0, &all};
  pParent->FindControl(MatchClass, &s, UIFIND_ALL);
  return all;
}

// ---- Layout and painting ---------------------------------------------------

void CPaintManagerUI::Invalidate() {
  // The flag is set even without a window. FALSE asks for no background erase, which
  // MessageHandler swallows anyway.
  m_bInvalidated = true;
  if (m_hWndPaint && ::IsWindow(m_hWndPaint))
    ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(RECT& rcItem) {
  m_bInvalidated = true;
  if (::IsRectEmpty(&rcItem) || !m_hWndPaint || !::IsWindow(m_hWndPaint))
    return;
  ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

void CPaintManagerUI::OnPaintMessage() {
  // The layout runs before BeginPaint so that what it moves joins the update
  // region being painted now instead of asking for another WM_PAINT.
  UpdateLayout();
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWndPaint, &ps);
  if (!dc)
    return;
  // An empty update region skips the drawing but still reaches EndPaint, which has to follow each
  // successful BeginPaint.
  if (!::IsRectEmpty(&ps.rcPaint))
    Paint(dc, ps.rcPaint);
  ::EndPaint(m_hWndPaint, &ps);
}

// Lays out the tree if the manager or the root asked for it, and returns true just when it did. It
// is cheap to call when nothing changed, so the mouse handlers call it before hit testing to work
// with current positions.
bool CPaintManagerUI::UpdateLayout() {
  if (!m_pRoot)
    return false;
  if (!m_bUpdateNeeded && !m_pRoot->IsUpdateNeeded())
    return false;
  // Cleared before SetPos, so a request made during the layout survives and leads to another pass.
  m_bUpdateNeeded = false;
  RECT rc = GetClientRect();
  if (IsRectEmpty(&rc)) {
    // A client area of no size, as in a minimized window, puts the request back instead of
    // squeezing the tree to nothing.
    m_bUpdateNeeded = true;
    return false;
  }
  m_pRoot->SetPos(rc, true);
  m_bFirstLayout = false;
  return true;
}

void CPaintManagerUI::Paint(HDC hDC, const RECT& rcPaint) {
  if (!m_pRoot || !hDC)
    return;
  UpdateLayout();
  // Clipping, fonts and other settings that controls leave in the device context are undone
  // afterwards, so the caller gets it back as it was.
  int saved = SaveDC(hDC);
  m_pRoot->Paint(hDC, rcPaint, nullptr);
  RestoreDC(hDC, saved);
  m_bInvalidated = false;
}

// Draws the whole client area into a new bitmap, which the caller owns and must delete. Null means
// an empty area or a failed allocation.
HBITMAP CPaintManagerUI::RenderToBitmap() {
  UpdateLayout();
  RECT rc = GetClientRect();
  int w = rc.right - rc.left;
  int h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0)
    return nullptr;
  HBITMAP bmp = gfx::CreateArgbBitmap(w, h);
  if (!bmp)
    return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  Paint(dc, rc);
  // The bitmap has to be out of the device context before it is handed on.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

// A memory device context made on first use and kept until the destructor. The font functions
// measure with it, so the bitmap in it needs no more than one pixel. Whoever selects an object
// into it must put the old one back.
HDC CPaintManagerUI::GetPaintDC() {
  if (!m_hDcPaint) {
    m_hDcPaint = CreateCompatibleDC(nullptr);
    m_hDcBitmap = gfx::CreateArgbBitmap(1, 1);
    m_hDcOldBitmap = SelectObject(m_hDcPaint, m_hDcBitmap);
  }
  return m_hDcPaint;
}

// ---- Focus, capture, hover -------------------------------------------------

void CPaintManagerUI::SetFocus(CControlUI* pControl, bool bFocusWnd) {
  // Comes before the early return, so focusing the control that already has the focus can still
  // bring the window itself to the front of keyboard input.
  if (bFocusWnd && m_hWndPaint && ::IsWindow(m_hWndPaint) && ::GetFocus() != m_hWndPaint)
    ::SetFocus(m_hWndPaint);
  if (pControl == m_pFocus)
    return;
  if (m_pFocus) {
    CControlUI* old = m_pFocus;
    // Cleared before the events go out, so a handler that asks for the focus sees none, and a
    // nested SetFocus does not send the kill-focus pair again.
    m_pFocus = nullptr;
    FireEvent(old, UIEVENT_KILLFOCUS, m_ptLastMousePos, 0, 0);
    SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
  }
  if (pControl && pControl->GetManager() == this && pControl->IsVisible() &&
      pControl->IsEnabled()) {
    m_pFocus = pControl;
    FireEvent(pControl, UIEVENT_SETFOCUS, m_ptLastMousePos, 0, 0);
    SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
  }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
  SetFocus(pControl);
}

namespace {
// A tab stop needs the flag and must be visible, enabled and open to keyboard input.
CControlUI* CollectTabStop(CControlUI* c, LPVOID data) {
  if ((c->GetControlFlags() & UIFLAG_TABSTOP) != 0 && c->IsVisible() && c->IsEnabled() &&
      c->IsKeyboardEnabled())
    static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
  return nullptr;
}
}  // namespace

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  if (!m_pRoot)
    return false;
  // Tab stops in tree order; a focus outside them starts from either end.
  std::vector<CControlUI*> stops;
  m_pRoot->FindControl(CollectTabStop, &stops, UIFIND_VISIBLE | UIFIND_ENABLED);
  if (stops.empty())
    return false;
  auto it = std::find(stops.begin(), stops.end(), m_pFocus);
  CControlUI* next = nullptr;
  if (it == stops.end()) {
    next = bForward ? stops.front() : stops.back();
  } else {
    size_t i = static_cast<size_t>(it - stops.begin());
    size_t n = stops.size();
    // Wraps at both ends. With four stops, forward from 3 gives (3 + 1) % 4 = 0 and back from 0
    // gives (0 + 4 - 1) % 4 = 3. Adding n first keeps the unsigned value from going below zero.
    next = stops[bForward ? (i + 1) % n : (i + n - 1) % n];
  }
  SetFocus(next);
  // A handler run by SetFocus may have moved the focus elsewhere, so the result is checked.
  return m_pFocus == next;
}

void CPaintManagerUI::SetCapture() {
  if (m_hWndPaint)
    ::SetCapture(m_hWndPaint);
  // Tells WM_MOUSEMOVE to send moves to the pressed control instead of the one under the pointer.
  m_bMouseCapture = true;
}

// Gives up the system capture just if this window holds it, so a capture taken by another window
// meanwhile is left alone.
void CPaintManagerUI::ReleaseCapture() {
  if (m_bMouseCapture && m_hWndPaint && ::GetCapture() == m_hWndPaint)
    ::ReleaseCapture();
  m_bMouseCapture = false;
}

// Single point where events are built and sent; a null control is ignored. wKeyState is the low 16
// bits of wParam, which for button and move messages are the key and button flags.
void CPaintManagerUI::FireEvent(CControlUI* pControl,
                                int type,
                                POINT pt,
                                WPARAM wParam,
                                LPARAM lParam,
                                TCHAR chKey) {
  if (!pControl)
    return;
  TEventUI event;
  event.Type = type;
  event.pSender = pControl;
  event.dwTimestamp = NowMs();
  event.ptMouse = pt;
  event.chKey = chKey;
  event.wParam = wParam;
  event.lParam = lParam;
  event.wKeyState = static_cast<WORD>(wParam);
  event.dwExtraInfo = Skin().next_extra_info;
  pControl->Event(event);
}

// Sends leave to the old control and enter to the new one, and nothing if the hover did not
// change.
void CPaintManagerUI::SetHover(CControlUI* pNewHover, POINT pt) {
  if (pNewHover == m_pEventHover)
    return;
  CControlUI* old = m_pEventHover;
  m_pEventHover = pNewHover;
  if (old)
    FireEvent(old, UIEVENT_MOUSELEAVE, pt, 0, 0);
  // The leave handler can change the hover again, for example through ReapObjects. Enter is sent
  // just if the new control is still the hovered one.
  if (pNewHover && pNewHover == m_pEventHover)
    FireEvent(pNewHover, UIEVENT_MOUSEENTER, pt, 0, 0);
}

// ---- Timers ----------------------------------------------------------------

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  if (!pControl || !m_hWndPaint || !::IsWindow(m_hWndPaint))
    return false;
  // Setting a timer that already runs restarts it with the new interval under the same window id,
  // without adding a second entry.
  for (TimerInfo& t : m_aTimers) {
    if (t.pSender == pControl && t.nLocalID == nTimerID) {
      ::KillTimer(m_hWndPaint, t.uWinTimer);
      return ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;
    }
  }
  UINT_PTR id = ++m_uTimerID;
  if (!::SetTimer(m_hWndPaint, id, uElapse, nullptr))
    return false;
  m_aTimers.push_back(TimerInfo{pControl, nTimerID, id});
  return true;
}

// Stops one timer of a control; false means that it had none with this id.
bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  for (auto it = m_aTimers.begin(); it != m_aTimers.end(); ++it) {
    if (it->pSender == pControl && it->nLocalID == nTimerID) {
      if (m_hWndPaint)
        ::KillTimer(m_hWndPaint, it->uWinTimer);
      m_aTimers.erase(it);
      return true;
    }
  }
  return false;
}

// Stops all timers of a control. ReapObjects relies on it, so that no later WM_TIMER reaches a
// freed control.
void CPaintManagerUI::KillTimer(CControlUI* pControl) {
  for (auto it = m_aTimers.begin(); it != m_aTimers.end();) {
    if (it->pSender == pControl) {
      if (m_hWndPaint)
        ::KillTimer(m_hWndPaint, it->uWinTimer);
      it = m_aTimers.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  for (TimerInfo& t : m_aTimers) {
    // By now the window may be gone, and its timers with it; the list is cleared either way.
    if (m_hWndPaint && ::IsWindow(m_hWndPaint))
      ::KillTimer(m_hWndPaint, t.uWinTimer);
  }
  m_aTimers.clear();
}

// ---- Notifications ---------------------------------------------------------

void CPaintManagerUI::SendNotify(CControlUI* pControl,
                                 LPCTSTR pstrMessage,
                                 WPARAM wParam,
                                 LPARAM lParam,
                                 bool bAsync) {
  TNotifyUI msg;
  msg.pSender = pControl;
  msg.sType = pstrMessage;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, bAsync);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  // Position and time are filled in here and overwrite what the caller set. The virtual window
  // name is taken from the sender just when it is empty.
  Msg.ptMouse = m_ptLastMousePos;
  Msg.dwTimestamp = NowMs();
  if (Msg.sVirtualWnd.IsEmpty() && Msg.pSender)
    Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
  if (!bAsync) {
    DeliverNotify(Msg);
    return;
  }
  // Stores a copy, so the caller's message may go out of scope before delivery.
  m_aAsyncNotify.push_back(Msg);
  if (m_hWndPaint && ::IsWindow(m_hWndPaint) && !m_bAsyncPosted) {
    m_bAsyncPosted = true;
    ::PostMessageW(m_hWndPaint, WM_DUI_ASYNC_NOTIFY, 0, 0);
  }
}

// The sender's own OnNotify runs first, then the notifiers in the order they were added.
void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->OnNotify)
    msg.pSender->OnNotify(&msg);
  // Walks a copy because a handler may add or remove notifiers. The lookup before each call skips
  // one that an earlier handler removed, and one added meanwhile gets its first call with the next
  // notification.
  std::vector<INotifyUI*> notifiers = m_aNotifiers;
  for (INotifyUI* n : notifiers) {
    if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), n) != m_aNotifiers.end())
      n->Notify(msg);
  }
}

void CPaintManagerUI::ProcessAsyncNotify() {
  // Cleared first, so that what handlers queue from here on can post a message again.
  m_bAsyncPosted = false;
  CleanupDelayed();
  while (!m_aAsyncNotify.empty()) {
    // The message is copied and taken off the queue before delivery, since a handler may append to
    // the queue or have entries removed by ReapObjects.
    TNotifyUI msg = m_aAsyncNotify.front();
    m_aAsyncNotify.pop_front();
    DeliverNotify(msg);
  }
  // Deletes the controls that handlers discarded during the loop.
  CleanupDelayed();
}

// Stores the pointer without owning it. Null and duplicates are refused, so a notifier is called
// once for each notification.
bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
  if (!pNotifier ||
      std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier) != m_aNotifiers.end())
    return false;
  m_aNotifiers.push_back(pNotifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
  auto it = std::find(m_aNotifiers.begin(), m_aNotifiers.end(), pNotifier);
  if (it == m_aNotifiers.end())
    return false;
  m_aNotifiers.erase(it);
  return true;
}

// Shared by the filter and accelerator lists. Order of adding is order of calling, and the lists
// do not own their entries, so an object must be removed before it is destroyed.
template <class T>
static bool AddUnique(std::vector<T*>* v, T* p) {
  if (!p || std::find(v->begin(), v->end(), p) != v->end())
    return false;
  v->push_back(p);
  return true;
}

template <class T>
static bool RemoveOne(std::vector<T*>* v, T* p) {
  auto it = std::find(v->begin(), v->end(), p);
  if (it == v->end())
    return false;
  v->erase(it);
  return true;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
  return AddUnique(&m_aMessageFilters, pFilter);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
  return RemoveOne(&m_aMessageFilters, pFilter);
}
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
  return AddUnique(&m_aPreMessageFilters, pFilter);
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
  return RemoveOne(&m_aPreMessageFilters, pFilter);
}
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) {
  return AddUnique(&m_aTranslateAccelerator, p);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) {
  return RemoveOne(&m_aTranslateAccelerator, p);
}

// The first filter that sets |handled| ends the search, and |lRes| is written just then. The loop
// runs on a copy, so a change to the list takes effect with the next message.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  std::vector<IMessageFilterUI*> filters = m_aPreMessageFilters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  return false;
}

bool CPaintManagerUI::TranslateAccelerator(MSG* pMsg) {
  for (ITranslateAccelerator* t : m_aTranslateAccelerator) {
    // Zero means that the accelerator took the message, as with S_OK.
    if (t->TranslateAccelerator(pMsg) == 0)
      return true;
  }
  return false;
}

// True tells the window procedure that the message is dealt with and |lRes| is its result; false
// leaves it to further handling.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (!m_hWndPaint)
    return false;
  // Counts nested calls, as when a handler sends a message or runs a modal loop. The early return
  // above comes before the increment, so the count stays balanced.
  ++m_nDispatchDepth;
  bool handled = false;
  {
    // Filters see the message before the tree does, and one that handles it keeps it from the
    // switch below.
    std::vector<IMessageFilterUI*> filters = m_aMessageFilters;
    for (IMessageFilterUI* f : filters) {
      bool h = false;
      LRESULT r = f->MessageHandler(uMsg, wParam, lParam, h);
      if (h) {
        lRes = r;
        handled = true;
        break;
      }
    }
  }
  if (!handled) {
    // Meaningful for mouse messages alone. The macros keep the sign, so a captured pointer left of
    // the window gives a negative x.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (uMsg) {
      // Nothing to do here; the queues are emptied at the end of the function.
      case WM_DUI_ASYNC_NOTIFY:
        handled = true;
        break;
      case WM_ERASEBKGND:
        // The tree paints every pixel of the client area; erasing first
        // would only flash the class background.
        lRes = 1;
        handled = true;
        break;
      case WM_PAINT:
        OnPaintMessage();
        lRes = 0;
        handled = true;
        break;
      // Stays unhandled, so the window procedure still gets the size change after the new layout.
      case WM_SIZE:
        if (m_pRoot) {
          m_pRoot->NeedUpdate();
          m_bUpdateNeeded = true;
          UpdateLayout();
        }
        break;
      case WM_TIMER:
        for (const TimerInfo& t : m_aTimers) {
          if (t.uWinTimer == wParam) {
            // Turns the window timer id back into the control's own id. The loop ends right after
            // the event, because the handler may change m_aTimers.
            FireEvent(t.pSender, UIEVENT_TIMER, m_ptLastMousePos, t.nLocalID, lParam);
            handled = true;
            break;
          }
        }
        break;
      case WM_MOUSEMOVE: {
        UpdateLayout();
        m_ptLastMousePos = pt;
        CControlUI* hover = FindControl(pt);
        // While a press is captured, moves go to the pressed control even when the pointer is
        // outside it, which is what dragging needs. The hover does not change during that time.
        if (m_pEventClick && m_bMouseCapture) {
          FireEvent(m_pEventClick, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
        } else {
          SetHover(hover, pt);
          if (m_pEventHover)
            FireEvent(m_pEventHover, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
        }
        handled = true;
        break;
      }
      case WM_MOUSELEAVE:
        SetHover(nullptr, m_ptLastMousePos);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        UpdateLayout();
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        // A control that belongs to another manager gets no events from this one.
        if (!c || c->GetManager() != this)
          break;
        // Remembered until the button goes up; WM_LBUTTONUP goes to this control wherever the
        // pointer is by then.
        m_pEventClick = c;
        if (c->IsKeyboardEnabled())
          c->SetFocus();
        SetCapture();
        FireEvent(c, uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pt, wParam,
                  lParam);
        handled = true;
        break;
      }
      case WM_LBUTTONUP: {
        m_ptLastMousePos = pt;
        ReleaseCapture();
        // Capture and press state are cleared before the event, so a handler that opens a window
        // or starts a new press begins from a clean state. |c| keeps the target.
        CControlUI* c = m_pEventClick;
        m_pEventClick = nullptr;
        if (c)
          FireEvent(c, UIEVENT_BUTTONUP, pt, wParam, lParam);
        handled = c != nullptr;
        break;
      }
      case WM_RBUTTONDOWN: {
        UpdateLayout();
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        if (!c || c->GetManager() != this)
          break;
        if (c->IsKeyboardEnabled())
          c->SetFocus();
        FireEvent(c, UIEVENT_RBUTTONDOWN, pt, wParam, lParam);
        handled = true;
        break;
      }
      case WM_RBUTTONUP: {
        UpdateLayout();
        m_ptLastMousePos = pt;
        CControlUI* c = FindControl(pt);
        if (!c || c->GetManager() != this)
          break;
        FireEvent(c, UIEVENT_RBUTTONUP, pt, wParam, lParam);
        // A right click yields two events; the second one carries the control itself in lParam.
        FireEvent(c, UIEVENT_CONTEXTMENU, pt, wParam, reinterpret_cast<LPARAM>(c));
        handled = true;
        break;
      }
      case WM_MOUSEWHEEL: {
        UpdateLayout();
        // Unlike the other mouse messages, the wheel reports screen coordinates, so they are
        // converted before the hit test.
        POINT cpt = pt;
        ::ScreenToClient(m_hWndPaint, &cpt);
        CControlUI* c = FindControl(cpt);
        if (!c || c->GetManager() != this)
          break;
        int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // Low word is the direction, 1 for down and 0 for up; high word is the distance. A delta
        // of -120 gives 1 and 0xFF88, a delta of 120 gives 0 and 120. lParam still holds the
        // screen position.
        FireEvent(c, UIEVENT_SCROLLWHEEL, cpt, MAKELONG(delta < 0 ? 1 : 0, delta), lParam);
        handled = true;
        break;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Tab is used up here and is not sent to the focused control as a key-down event.
        // GetKeyState is negative while a key is held, so zero or more means that Shift is up.
        if (uMsg == WM_KEYDOWN && wParam == VK_TAB) {
          // Tab moves the focus; Shift+Tab moves it back.
          SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
          handled = true;
          break;
        }
        if (m_pFocus) {
          FireEvent(m_pFocus, UIEVENT_KEYDOWN, m_ptLastMousePos, wParam, lParam,
                    static_cast<TCHAR>(wParam));
          handled = true;
        }
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (m_pFocus) {
          FireEvent(m_pFocus, UIEVENT_KEYUP, m_ptLastMousePos, wParam, lParam,
                    static_cast<TCHAR>(wParam));
          handled = true;
        }
        break;
      case WM_CHAR:
      case WM_IME_CHAR:
        if (m_pFocus) {
          FireEvent(m_pFocus, UIEVENT_CHAR, m_ptLastMousePos, wParam, lParam,
                    static_cast<TCHAR>(wParam));
          handled = true;
        }
        break;
      case WM_KILLFOCUS: {
        if (m_bMouseCapture)
          ReleaseCapture();
        // A lost focus cancels a press, unless its release already waits in
        // the queue: the button went up before the focus moved on (where the
        // focus follows the pointer, the pointer leaving right after a click
        // moves it), so the click still counts.
        MSG up;
        if (!m_pEventClick ||
            !::PeekMessageW(&up, m_hWndPaint, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
          m_pEventClick = nullptr;
        break;
      }
      case WM_CAPTURECHANGED:
        // Matches the flag to the real capture, which another window may have taken.
        m_bMouseCapture = ::GetCapture() == m_hWndPaint;
        break;
      default:
        break;
    }
  }
  // The extra value lasts for one mouse message, whether or not it was handled.
  if (uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST)
    Skin().next_extra_info = 0;
  --m_nDispatchDepth;
  // Queued notifications run once the current message is done.
  if (m_nDispatchDepth == 0 &&
      (!m_aAsyncNotify.empty() || !m_aDelayedCleanup.empty() || uMsg == WM_DUI_ASYNC_NOTIFY))
    ProcessAsyncNotify();
  return handled;
}

// ---- Option groups ---------------------------------------------------------

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
  if (!pStrGroupName || !*pStrGroupName || !pControl)
    return false;
  auto& v = m_mOptionGroup[pStrGroupName];
  if (std::find(v.begin(), v.end(), pControl) != v.end())
    return false;
  v.push_back(pControl);
  m_mGroupsOf.emplace(pControl, pStrGroupName);
  return true;
}

// The pointer leads into the table and becomes invalid when the group is erased, as
// RemoveOptionGroup does with the last member. Do not keep it across changes.
std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
  auto it = m_mOptionGroup.find(pStrGroupName ? pStrGroupName : L"");
  return it == m_mOptionGroup.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
  auto it = m_mOptionGroup.find(pStrGroupName ? pStrGroupName : L"");
  if (it == m_mOptionGroup.end())
    return;
  auto& v = it->second;
  v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
  auto [first, last] = m_mGroupsOf.equal_range(pControl);
  for (auto g = first; g != last; ++g) {
    // Needs it->first, so the group itself can be erased just after this loop.
    if (g->second == it->first) {
      m_mGroupsOf.erase(g);
      break;
    }
  }
  if (v.empty())
    m_mOptionGroup.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() {
  m_mOptionGroup.clear();
  m_mGroupsOf.clear();
}

// ---- Fonts -----------------------------------------------------------------

namespace {
HFONT MakeFont(const TFontInfo& info, const CDPI& dpi) {
  LOGFONTW lf{};
  // A negative height asks GDI for the character height without internal leading, so text sizes
  // match the number given: a scaled size of 18 becomes -18.
  lf.lfHeight = -dpi.Scale(info.iSize);
  lf.lfWeight = info.bBold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = info.bItalic;
  lf.lfUnderline = info.bUnderline;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  // Copies at most LF_FACESIZE - 1 characters. The structure was zeroed, so a longer name is cut
  // off but still terminated.
  wcsncpy(lf.lfFaceName, info.sFontName.GetData(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}
}  // namespace

// Makes the font at once in the current scale and replaces an earlier one with the same id. The
// manager owns the returned handle; RemoveFont, SetDPI and another AddFont with this id delete it.
HFONT CPaintManagerUI::AddFont(int id,
                               LPCTSTR pStrFontName,
                               int nSize,
                               bool bBold,
                               bool bUnderline,
                               bool bItalic) {
  RemoveFont(id);
  TFontInfo info;
  info.sFontName = pStrFontName;
  info.iSize = nSize;
  info.bBold = bBold;
  info.bUnderline = bUnderline;
  info.bItalic = bItalic;
  info.hFont = MakeFont(info, m_dpi);
  HDC dc = GetPaintDC();
  // Metrics can be read just for a selected font. The old one goes back so that this font can be
  // deleted later.
  HGDIOBJ old = SelectObject(dc, info.hFont);
  GetTextMetricsW(dc, &info.tm);
  SelectObject(dc, old);
  HFONT f = info.hFont;
  m_mFonts[id] = info;
  return f;
}

// Stores the description and drops the old handle; the new font is made on the next request.
void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName,
                                     int nSize,
                                     bool bBold,
                                     bool bUnderline,
                                     bool bItalic) {
  if (m_DefaultFontInfo.hFont)
    DeleteObject(m_DefaultFontInfo.hFont);
  m_DefaultFontInfo = TFontInfo{};
  m_DefaultFontInfo.sFontName = pStrFontName;
  m_DefaultFontInfo.iSize = nSize;
  m_DefaultFontInfo.bBold = bBold;
  m_DefaultFontInfo.bUnderline = bUnderline;
  m_DefaultFontInfo.bItalic = bItalic;
}

// Makes the font when there is no handle, which is the case at first and after SetDPI or
// SetDefaultFont.
const TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  if (!m_DefaultFontInfo.hFont) {
    m_DefaultFontInfo.hFont = MakeFont(m_DefaultFontInfo, m_dpi);
    HDC dc = GetPaintDC();
    HGDIOBJ old = SelectObject(dc, m_DefaultFontInfo.hFont);
    GetTextMetricsW(dc, &m_DefaultFontInfo.tm);
    SelectObject(dc, old);
  }
  return &m_DefaultFontInfo;
}

// An unknown id gives the default font. A known one without a handle, as SetDPI leaves it, is made
// and measured again in the new scale.
const TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
  auto it = m_mFonts.find(id);
  if (it == m_mFonts.end())
    return GetDefaultFontInfo();
  TFontInfo& info = it->second;
  if (!info.hFont) {
    info.hFont = MakeFont(info, m_dpi);
    HDC dc = GetPaintDC();
    HGDIOBJ old = SelectObject(dc, info.hFont);
    GetTextMetricsW(dc, &info.tm);
    SelectObject(dc, old);
  }
  return &info;
}

HFONT CPaintManagerUI::GetFont(int id) {
  return GetFontInfo(id)->hFont;
}

// Finds the record for a handle by a linear search; a handle not in the table gives the default
// font's record.
const TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
  for (auto& f : m_mFonts) {
    if (f.second.hFont == hFont)
      return &f.second;
  }
  return GetDefaultFontInfo();
}

bool CPaintManagerUI::RemoveFont(int id) {
  auto it = m_mFonts.find(id);
  if (it == m_mFonts.end())
    return false;
  if (it->second.hFont)
    DeleteObject(it->second.hFont);
  m_mFonts.erase(it);
  return true;
}

// ---- Images ----------------------------------------------------------------

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) {
  return GetImageEx(bitmap, nullptr, 0);
}

// Loads an image once and then serves it from the cache, which owns it. The key is the name alone,
// so |type| and |mask| count just for the first load. A failed load is not remembered and is tried
// again on the next call.
const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask) {
  if (!bitmap || !*bitmap)
    return nullptr;
  std::wstring key = bitmap;
  auto it = m_mImageHash.find(key);
  if (it != m_mImageHash.end())
    return it->second.get();
  TImageInfo* info = CRenderEngine::LoadImage(bitmap, type, mask);
  if (!info)
    return nullptr;
  m_mImageHash[key].reset(info);
  return info;
}

// Puts a ready bitmap into the cache, where GetImage finds it under |bitmap|. An image already
// stored under that name is freed first, so pointers to its record must not be used any more.
const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap,
                                            HBITMAP hBitmap,
                                            int iWidth,
                                            int iHeight,
                                            bool bAlpha) {
  if (!bitmap || !*bitmap || !hBitmap)
    return nullptr;
  RemoveImage(bitmap);
  auto info = std::make_unique<TImageInfo>();
  info->hBitmap = hBitmap;
  info->nX = iWidth;
  info->nY = iHeight;
  info->bAlpha = bAlpha;
  TImageInfo* raw = info.get();
  m_mImageHash[bitmap] = std::move(info);
  return raw;
}

bool CPaintManagerUI::RemoveImage(LPCTSTR bitmap) {
  auto it = m_mImageHash.find(bitmap ? bitmap : L"");
  if (it == m_mImageHash.end())
    return false;
  // release() takes the record out of the unique_ptr, which leaves the freeing to FreeImage alone.
  CRenderEngine::FreeImage(it->second.release());
  m_mImageHash.erase(it);
  return true;
}

void CPaintManagerUI::RemoveAllImages() {
  for (auto& e : m_mImageHash)
    CRenderEngine::FreeImage(e.second.release());
  m_mImageHash.clear();
}

const TDrawInfo* CPaintManagerUI::GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify) {
  // The separator keeps pairs apart that would otherwise join to the same text, such as "ab" with
  // "c" and "a" with "bc".
  std::wstring key =
      std::wstring(pStrImage ? pStrImage : L"") + L"\x01" + (pStrModify ? pStrModify : L"");
  auto it = m_mDrawInfoHash.find(key);
  if (it != m_mDrawInfoHash.end())
    return it->second.get();
  // Parsing happens once per pair; later calls return the stored record, which the manager owns.
  auto info = std::make_unique<TDrawInfo>();
  info->Parse(pStrImage, pStrModify);
  TDrawInfo* raw = info.get();
  m_mDrawInfoHash[key] = std::move(info);
  return raw;
}

// ---- Defaults --------------------------------------------------------------

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName,
                                              LPCTSTR pStrControlAttrList) {
  if (!pStrControlName)
    return;
  // The normalized key makes "Button" and "button" share one list; a second call for the same
  // control name replaces the first.
  std::wstring key = NormalizeName(pStrControlName);
  m_DefaultAttrHash[key] = pStrControlAttrList;
}

// Returns null when there is no list. The pointer leads into the stored string, so it must not be
// kept after that list is replaced.
LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
  if (m_DefaultAttrHash.empty())  // Every control built asks; most windows have none.
    return nullptr;
  auto it = m_DefaultAttrHash.find(NormalizeName(pStrControlName));
  return it == m_DefaultAttrHash.end() ? nullptr : it->second.GetData();
}

// Applies one window attribute from its text form. Names are compared without case, and unknown
// names are ignored. Most cases just store a value, but "size" can resize the window and "dpi"
// discards the fonts.
void CPaintManagerUI::SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("size"))) {
    SIZE sz = ParseSize(pstrValue);
    SetInitSize(sz.cx, sz.cy);
  } else if (is(_T("sizebox"))) {
    m_rcSizeBox = ParseRect(pstrValue);
  } else if (is(_T("caption"))) {
    m_rcCaption = ParseRect(pstrValue);
  } else if (is(_T("roundcorner"))) {
    m_szRoundCorner = ParseSize(pstrValue);
  } else if (is(_T("mininfo"))) {
    m_szMinWindow = ParseSize(pstrValue);
  } else if (is(_T("maxinfo"))) {
    m_szMaxWindow = ParseSize(pstrValue);
  } else if (is(_T("disabledfontcolor"))) {
    m_dwDefaultDisabledColor = ParseColor(pstrValue);
  } else if (is(_T("defaultfontcolor"))) {
    m_dwDefaultFontColor = ParseColor(pstrValue);
  } else if (is(_T("linkfontcolor"))) {
    m_dwDefaultLinkFontColor = ParseColor(pstrValue);
  } else if (is(_T("linkhoverfontcolor"))) {
    m_dwDefaultLinkHoverFontColor = ParseColor(pstrValue);
  } else if (is(_T("selectedcolor"))) {
    m_dwDefaultSelectedBkColor = ParseColor(pstrValue);
  } else if (is(_T("layered"))) {
    m_bLayered = ParseBool(pstrValue);
  } else if (is(_T("opacity"))) {
    // The cast keeps the low 8 bits, so 255 is the largest value stored as written.
    m_nOpacity = static_cast<BYTE>(std::wcstol(pstrValue, nullptr, 10));
  } else if (is(_T("dpi"))) {
    SetDPI(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  }
}

}  // namespace DuiLib
