// CPaintManagerUI: the heart of one kit window. It owns the control tree
// attached to the window, turns window messages into control events, keeps
// the name map, focus, capture and hover, sends notifications (at once or
// after the current message), runs control-bound timers on the window
// clock, holds option groups, fonts, images and default colours, scales by
// the window's DPI and paints the tree into a DC.
//
// The process-wide part (module instance, skin folder, skin package) is set
// once at start-up on the UI thread. Everything else is for the thread of
// the window. The manager owns the attached root control (deleted with the
// manager) and the fonts and images it made; notifiers, message filters and
// controls handed in are not owned.
#ifndef PLATFORM_DUIKIT_PAINT_MANAGER_UI_H_
#define PLATFORM_DUIKIT_PAINT_MANAGER_UI_H_

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/duikit/dpi.h"
#include "platform/duikit/ui_defs.h"

namespace DuiLib {

class CControlUI;
struct TDrawInfo;

struct TFontInfo {
  HFONT hFont = nullptr;  // Owned by the manager.
  CDuiString sFontName;
  int iSize = 0;  // Unscaled pixels.
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
  TEXTMETRICW tm{};
};

struct TImageInfo {
  HBITMAP hBitmap = nullptr;  // Owned by whoever made the record.
  int nX = 0;
  int nY = 0;
  bool bAlpha = true;
  DWORD dwMask = 0;
  CDuiString sResType;
};

// Posted to the window to deliver queued asynchronous notifications.
constexpr UINT WM_DUI_ASYNC_NOTIFY = WM_APP + 1;

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- Process-wide skin settings (UI thread, at start-up) ----
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE hInst);
  static HINSTANCE GetResourceDll();
  static void SetResourceDll(HINSTANCE hInst);
  static CDuiString GetInstancePath();
  static const CDuiString& GetResourcePath();
  // The loose skin folder; names are looked up below it ignoring case.
  static void SetResourcePath(LPCTSTR pStrPath);
  static int GetResourceType();
  static void SetResourceType(int nType);
  static const CDuiString& GetResourceZip();
  static bool IsCachedResourceZip();
  // Opens the skin package from a file. False when it is not a zip.
  static bool SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = true);
  // Opens the skin package from memory (copied); |name| is what
  // GetResourceZip reports afterwards ("membuffer").
  static bool SetResourceZip(const void* pVoid, unsigned int len, LPCTSTR name = _T("membuffer"));
  static void CloseResourceZip();
  static bool HasResourceZip();
  // Reads a skin file: from the package when one is open (names compared
  // without case, "\" and "/" alike), else from the resource folder. False
  // when it is in neither.
  static bool ReadSkinFile(LPCTSTR name, std::string* bytes);
  // The extra information of the next input message (winc carries none).
  static void SetNextMessageExtraInfo(ULONG_PTR info);
  // Runs the pre-message filters of the manager of |pMsg|'s window (and its
  // ancestors); true when one consumed the message.
  static bool TranslateMessage(const MSG* pMsg);
  static void MessageLoop();
  static void Term();

  // ---- Window ----
  void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
  HWND GetPaintWindow() const { return m_hWndPaint; }
  LPCTSTR GetName() const { return m_sName; }
  // The client rectangle: the window's, or (0, 0, init size) without one.
  RECT GetClientRect() const;
  SIZE GetInitSize() const;
  void SetInitSize(int cx, int cy);
  RECT& GetSizeBox() { return m_rcSizeBox; }
  void SetSizeBox(RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
  RECT& GetCaptionRect() { return m_rcCaption; }
  void SetCaptionRect(RECT& rcCaption) { m_rcCaption = rcCaption; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy) { m_szRoundCorner = SIZE{cx, cy}; }
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) { m_szMinWindow = SIZE{cx, cy}; }
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy) { m_szMaxWindow = SIZE{cx, cy}; }
  bool IsShowUpdateRect() const { return false; }
  void SetLayered(bool bLayered) { m_bLayered = bLayered; }
  bool IsLayered() const { return m_bLayered; }
  BYTE GetOpacity() const { return m_nOpacity; }
  void SetOpacity(BYTE nOpacity) { m_nOpacity = nOpacity; }

  // ---- DPI ----
  CDPI* GetDPIObj() { return &m_dpi; }
  void SetDPI(int iDPI);
  static void SetAllDPI(int iDPI);
  int GetScale() const { return m_dpi.GetScale(); }

  // ---- Tree ----
  bool AttachDialog(CControlUI* pControl);
  // Registers the names of |pControl|'s subtree and attaches it (with
  // initialisation) to this manager under |pParent|.
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  // Forgets |pControl| wherever the manager refers to it (focus, hover,
  // capture, names, timers, option groups, queued notifications).
  void ReapObjects(CControlUI* pControl);
  void AddDelayedCleanup(CControlUI* pControl);
  CControlUI* GetRoot() const { return m_pRoot; }
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(LPCTSTR pstrName) const;
  CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
  CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);
  std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass);
  // Renames a control in the name map.
  void RenameControl(CControlUI* pControl, LPCTSTR oldName, LPCTSTR newName);

  // ---- Layout and painting ----
  // The window repaints itself: invalidation adds to the window's update
  // region (WM_PAINT follows when the UI thread next waits) and WM_PAINT
  // paints the tree into the DC of BeginPaint. Without a window only the
  // mark is kept, and painting is on demand (Paint, RenderToBitmap).
  void NeedUpdate() { m_bUpdateNeeded = true; }
  // The whole client area.
  void Invalidate();
  void Invalidate(RECT& rcItem);
  // True from an invalidation until the tree was next painted.
  bool IsInvalidated() const { return m_bInvalidated; }
  // Lays the tree out again when something asked for it. True when it did.
  bool UpdateLayout();
  // Lays out and paints the whole tree into |hDC| (clipped to |rcPaint|).
  void Paint(HDC hDC, const RECT& rcPaint);
  // Renders the client area into a new 32-bit bitmap (caller deletes).
  HBITMAP RenderToBitmap();

  // ---- Focus, capture, hover ----
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* pControl, bool bFocusWnd = true);
  void SetFocusNeeded(CControlUI* pControl);
  // Moves the focus to the next (or previous) visible, enabled tab stop
  // in tree order, wrapping around; false when there is none.
  bool SetNextTabControl(bool bForward = true);
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const { return m_bMouseCapture; }
  CControlUI* GetHotControl() const { return m_pEventHover; }
  POINT GetMousePos() const { return m_ptLastMousePos; }

  // ---- Timers (on the window clock) ----
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();

  // ---- Notifications ----
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl,
                  LPCTSTR pstrMessage,
                  WPARAM wParam = 0,
                  LPARAM lParam = 0,
                  bool bAsync = false);
  // Delivers queued asynchronous notifications now (normally done after
  // each message).
  void ProcessAsyncNotify();
  size_t PendingAsyncNotifyCount() const { return m_aAsyncNotify.size(); }
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  bool AddMessageFilter(IMessageFilterUI* pFilter);
  bool RemoveMessageFilter(IMessageFilterUI* pFilter);
  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  bool TranslateAccelerator(MSG* pMsg);
  // Handles one window message for the tree; true when it was consumed.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // ---- Option groups ----
  bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
  std::vector<CControlUI*>* GetOptionGroup(LPCTSTR pStrGroupName);
  void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
  void RemoveAllOptionGroups();

  // ---- Fonts (index -1 or unknown: the default font) ----
  HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  const TFontInfo* GetDefaultFontInfo();
  HFONT GetFont(int id);
  const TFontInfo* GetFontInfo(int id);
  const TFontInfo* GetFontInfo(HFONT hFont);
  bool RemoveFont(int id);
  bool HasFont(int id) const { return m_mFonts.count(id) != 0; }

  // ---- Images ----
  // Loads (once) an image by skin path; null when it cannot be read.
  const TImageInfo* GetImage(LPCTSTR bitmap);
  const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0);
  // Registers a bitmap under |bitmap|; the manager takes ownership.
  const TImageInfo* AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha);
  bool RemoveImage(LPCTSTR bitmap);
  void RemoveAllImages();
  // The parsed form of an image attribute string, cached.
  const TDrawInfo* GetDrawInfo(LPCTSTR pStrImage, LPCTSTR pStrModify);

  // ---- Default attributes and colours ----
  void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
  LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
  DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
  void SetDefaultDisabledColor(DWORD dwColor) { m_dwDefaultDisabledColor = dwColor; }
  DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }
  DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
  void SetDefaultLinkFontColor(DWORD dwColor) { m_dwDefaultLinkFontColor = dwColor; }
  DWORD GetDefaultLinkHoverFontColor() const { return m_dwDefaultLinkHoverFontColor; }
  void SetDefaultLinkHoverFontColor(DWORD dwColor) { m_dwDefaultLinkHoverFontColor = dwColor; }
  DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
  void SetDefaultSelectedBkColor(DWORD dwColor) { m_dwDefaultSelectedBkColor = dwColor; }

  // Applies an attribute of the layout's <Window> element.
  void SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);

  // A memory DC for measuring text (owned by the manager).
  HDC GetPaintDC();

 private:
  struct TimerInfo {
    CControlUI* pSender;
    UINT nLocalID;
    UINT_PTR uWinTimer;
  };
  void DeliverNotify(TNotifyUI& msg);
  void SetHover(CControlUI* pNewHover, POINT pt);
  void FireEvent(CControlUI* pControl,
                 int type,
                 POINT pt,
                 WPARAM wParam,
                 LPARAM lParam,
                 TCHAR chKey = 0);
  void CleanupDelayed();
  // WM_PAINT: lays out, then paints the update rectangle of BeginPaint.
  void OnPaintMessage();
  static CControlUI* FindControlFromNameHash(CControlUI* pThis, LPVOID pData);
  // The name table and, beside it, the names each control holds in it, so
  // that a deleted control's entries go without a walk of the table.
  void AddName(const std::wstring& name, CControlUI* pControl);
  void RemoveName(const std::wstring& name, CControlUI* pControl);
  static CControlUI* FindControlFromPoint(CControlUI* pThis, LPVOID pData);

  HWND m_hWndPaint = nullptr;
  CDuiString m_sName;
  CDPI m_dpi;
  CControlUI* m_pRoot = nullptr;  // Owned.
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  bool m_bMouseCapture = false;
  bool m_bUpdateNeeded = true;
  bool m_bInvalidated = true;
  bool m_bFirstLayout = true;
  bool m_bLayered = false;
  BYTE m_nOpacity = 255;
  int m_nDispatchDepth = 0;
  POINT m_ptLastMousePos{-1, -1};
  SIZE m_szInitWindowSize{0, 0};
  SIZE m_szMinWindow{0, 0};
  SIZE m_szMaxWindow{0, 0};
  SIZE m_szRoundCorner{0, 0};
  RECT m_rcSizeBox{0, 0, 0, 0};
  RECT m_rcCaption{0, 0, 0, 0};
  std::vector<INotifyUI*> m_aNotifiers;
  std::vector<IMessageFilterUI*> m_aMessageFilters;
  std::vector<IMessageFilterUI*> m_aPreMessageFilters;
  std::vector<ITranslateAccelerator*> m_aTranslateAccelerator;
  std::vector<TimerInfo> m_aTimers;
  UINT_PTR m_uTimerID = 0x1000;
  std::deque<TNotifyUI> m_aAsyncNotify;
  bool m_bAsyncPosted = false;
  std::vector<CControlUI*> m_aDelayedCleanup;
  std::unordered_map<std::wstring, CControlUI*> m_mNameHash;
  std::unordered_multimap<const CControlUI*, std::wstring> m_mNamesOf;
  std::map<std::wstring, std::vector<CControlUI*>> m_mOptionGroup;
  // The groups each control is in, so that a deleted control leaves its
  // groups without walking every group.
  std::unordered_multimap<const CControlUI*, std::wstring> m_mGroupsOf;
  std::map<int, TFontInfo> m_mFonts;
  TFontInfo m_DefaultFontInfo;
  std::map<std::wstring, std::unique_ptr<TImageInfo>> m_mImageHash;
  std::map<std::wstring, std::unique_ptr<TDrawInfo>> m_mDrawInfoHash;
  std::map<std::wstring, CDuiString> m_DefaultAttrHash;
  DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
  DWORD m_dwDefaultFontColor = 0xFF000000;
  DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
  DWORD m_dwDefaultLinkHoverFontColor = 0xFFD3215F;
  DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
  HDC m_hDcPaint = nullptr;  // Owned measuring DC.
  HBITMAP m_hDcBitmap = nullptr;
  HGDIOBJ m_hDcOldBitmap = nullptr;
};

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_PAINT_MANAGER_UI_H_
