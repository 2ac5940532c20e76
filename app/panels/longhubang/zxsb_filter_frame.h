// ZxsbFilterFrame (复合排序): the modal editor of the compound sort of the
// latest-on-list page: one to five conditions, each keeping the first N
// (or N percent) of the rows by a key. OK checks every condition's N and
// that no key repeats, then hands the list to the page.
//
// UI thread only. The page creates, runs and deletes the frame; the
// handler is not owned.
#ifndef APP_PANELS_LONGHUBANG_ZXSB_FILTER_FRAME_H_
#define APP_PANELS_LONGHUBANG_ZXSB_FILTER_FRAME_H_

#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"
#include "app/panels/longhubang/lhb_zxsb_criteria.h"

class IZxsbFilterHandle {
 public:
  virtual ~IZxsbFilterHandle() = default;
  virtual void OnSortConditions(const std::vector<LhbZxsbSortCondition>& conditions) = 0;
};

// The range message of one condition ("*第1排序中,N值请输入1-9999的整数"),
// empty when |text| is a valid N for |mode|.
std::wstring ZxsbConditionMessage(const std::wstring& index_text,
                                  uint32_t mode,
                                  const std::wstring& text);

class ZxsbFilterFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"lhb_zxsb_compound_filter_frame.xml";
  static constexpr const wchar_t* kItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"lhb_zxsb_compound_filter_condition_item.xml";
  static constexpr int kWidth = 532;
  static constexpr int kHeight = 374;

  // |from_caller|: start from |conditions|, else from the defaults.
  ZxsbFilterFrame(bool from_caller,
                  std::vector<LhbZxsbSortCondition> conditions,
                  IZxsbFilterHandle* handler);

  static std::vector<LhbZxsbSortCondition> Defaults();
  // Creates the window over |parent| centred; false when none came up.
  bool CreateOver(HWND parent);

  // The editor's actions (the buttons call them; tests too).
  void AddCondition();
  void DeleteCondition(int index);
  void Step(int index, int delta);
  // OK: true when the conditions were handed back.
  bool Confirm();
  void SetValueText(int index, const std::wstring& text);
  void SetMode(int index, int mode);
  std::vector<LhbZxsbSortCondition> ReadConditions() const;
  std::wstring tip() const;
  int count() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("ZxsbFilterFrame"); }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void Build(const std::vector<LhbZxsbSortCondition>& conditions);
  DuiLib::CControlUI* Item(int index) const;
  DuiLib::CControlUI* Part(int index, const wchar_t* name) const;
  // Shows the item's message; false when it is invalid.
  bool Check(int index);
  void SetTip(const std::wstring& text);
  int IndexOf(DuiLib::CControlUI* sender) const;
  bool OnLogged(void* param);

  bool from_caller_;
  std::vector<LhbZxsbSortCondition> caller_;
  IZxsbFilterHandle* handler_;            // Not owned.
  DuiLib::CContainerUI* list_ = nullptr;  // Owned by the layout.
  DuiLib::CControlUI* tip_ = nullptr;     // Owned by the layout.
  bool logged_ = false;
};

#endif  // APP_PANELS_LONGHUBANG_ZXSB_FILTER_FRAME_H_
