/*
 * Edits a list of sort conditions directly in the controls: the rows of list_ are the only working
 * copy. Build creates the rows from conditions and ReadConditions turns them back, so adding or
 * deleting means read, change, rebuild. Notify maps clicks, typing and selections to these
 * actions, and Check keeps the tip and the step buttons in line with a row's text. Confirm
 * validates the rows before the handler receives them, and the window closes with result 1 only
 * after that succeeds.
 */
#include "app/panels/longhubang/zxsb_filter_frame.h"

#include <cwchar>
#include <regex>

#include "base/log.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/dialog_builder.h"

namespace {

constexpr DWORD kPopupStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// Modes 2 and 3 are the percent modes and stop at 99; any other mode counts rows and stops at
// 9999.
int MaxOf(uint32_t mode) {
  return mode == 2 || mode == 3 ? 99 : 9999;
}

// Passes null through and gives null for a control that is not a combo, so the result of Part can
// be fed in directly.
DuiLib::CComboUI* AsCombo(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
}

}  // namespace

std::wstring ZxsbConditionMessage(const std::wstring& index_text,
                                  uint32_t mode,
                                  const std::wstring& text) {
  // Static, so the patterns are compiled once and not on each keystroke. They refuse signs, spaces
  // and leading zeros: "0", "05" and "10000" fail in every mode, and "100" passes as a count but
  // not as a percent.
  static const std::wregex kCount(L"^[1-9][0-9]{0,3}$");
  static const std::wregex kPercent(L"^([1-9][0-9]{0,1})$");
  const bool percent = mode == 2 || mode == 3;
  if (std::regex_match(text, percent ? kPercent : kCount))
    return std::wstring();
  wchar_t buf[128];
  std::swprintf(buf, 128, L"*%ls中,N值请输入%d-%d的整数", index_text.c_str(), 1, MaxOf(mode));
  return buf;
}

ZxsbFilterFrame::ZxsbFilterFrame(bool from_caller,
                                 std::vector<LhbZxsbSortCondition> conditions,
                                 IZxsbFilterHandle* handler)
    : from_caller_(from_caller), caller_(std::move(conditions)), handler_(handler) {}

std::vector<LhbZxsbSortCondition> ZxsbFilterFrame::Defaults() {
  // The three keys differ and each value is within its range, so the defaults pass Confirm as they
  // stand.
  return {{1, 0, 50}, {4, 0, 30}, {3, 0, 20}};
}

bool ZxsbFilterFrame::CreateOver(HWND parent) {
  if (!Create(parent, L"复合排序", kPopupStyle, WS_EX_LEFT, 0, 0, kWidth, kHeight))
    return false;
  CenterWindow();
  return true;
}

void ZxsbFilterFrame::InitWindow() {
  // Without this container list_ stays null; Build then does nothing and count() is 0.
  if (DuiLib::CControlUI* c = m_pm.FindControl(L"list_filter_condition"))
    list_ = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  tip_ = m_pm.FindControl(L"tip_label");
  // The log hangs on painting because the button has its final position only after the layout has
  // run.
  if (DuiLib::CControlUI* ok = m_pm.FindControl(L"ok_btn"))
    ok->OnPaint += DuiLib::MakeDelegate(this, &ZxsbFilterFrame::OnLogged);
  // An empty list from the caller also falls back to the defaults, so the editor does not open
  // without a condition.
  Build(from_caller_ && !caller_.empty() ? caller_ : Defaults());
}

bool ZxsbFilterFrame::OnLogged(void* param) {
  // Where OK is, once, for the program's stages.
  auto* ok = static_cast<DuiLib::CControlUI*>(param);
  RECT r = ok ? ok->GetPos() : RECT{};
  // An empty rectangle means the button has no place yet; logged_ stays false and a later paint
  // tries again.
  if (logged_ || r.right <= r.left)
    return true;
  logged_ = true;
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ClientToScreen(GetHWND(), &tl);
  ::ClientToScreen(GetHWND(), &br);
  fw::log::LogInfo(L"[ZxsbFilterFrame] %d conditions, ok button screen rect[%d,%d,%d,%d]", count(),
                   static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x),
                   static_cast<int>(br.y));
  return true;
}

// Throws away all rows and creates them anew, so anything typed must have been read with
// ReadConditions first.
void ZxsbFilterFrame::Build(const std::vector<LhbZxsbSortCondition>& conditions) {
  if (!list_)
    return;
  list_->RemoveAll();
  for (size_t i = 0; i < conditions.size(); ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
    if (!item)
      return;
    // Must come before the Part calls below, which find the row by its index in list_.
    list_->Add(item);
    const int index = static_cast<int>(i);
    wchar_t buf[32];
    // Rows are numbered from 1 on screen. Check reads this label back to name the row in its
    // message.
    std::swprintf(buf, 32, L"第%d排序", index + 1);
    if (DuiLib::CControlUI* c = Part(index, L"index"))
      c->SetText(buf);
    // The key is the position in the combo, and so is the mode below; ReadConditions takes both
    // back from GetCurSel.
    if (DuiLib::CComboUI* c = AsCombo(Part(index, L"select_condition_combo")))
      c->SelectItem(static_cast<int>(conditions[i].key), false, false);
    if (DuiLib::CComboUI* c = AsCombo(Part(index, L"sort_combo")))
      c->SelectItem(static_cast<int>(conditions[i].mode), false, false);
    if (DuiLib::CControlUI* c = Part(index, L"value_edit"))
      c->SetText(std::to_wstring(conditions[i].value).c_str());
    if (DuiLib::CControlUI* c = Part(index, L"del_con_btn")) {
      c->SetTag(static_cast<UINT_PTR>(index));
      // Hidden until Notify sees its row selected.
      c->SetVisible(false);
    }
  }
}

// Null for any index outside the list, including the -1 of IndexOf. Part and the actions built on
// it rely on this to ignore a bad index.
DuiLib::CControlUI* ZxsbFilterFrame::Item(int index) const {
  return list_ && index >= 0 && index < list_->GetCount() ? list_->GetItemAt(index) : nullptr;
}

DuiLib::CControlUI* ZxsbFilterFrame::Part(int index, const wchar_t* name) const {
  DuiLib::CControlUI* item = Item(index);
  auto* c = item ? static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container")) : nullptr;
  // Searches inside one row because all rows come from the same layout and repeat the same control
  // names.
  return c ? c->FindSubControl(name) : nullptr;
}

int ZxsbFilterFrame::count() const {
  return list_ ? list_->GetCount() : 0;
}

std::wstring ZxsbFilterFrame::tip() const {
  return tip_ ? tip_->GetText().str() : std::wstring();
}

void ZxsbFilterFrame::SetTip(const std::wstring& text) {
  if (tip_)
    tip_->SetText(text.c_str());
}

std::vector<LhbZxsbSortCondition> ZxsbFilterFrame::ReadConditions() const {
  std::vector<LhbZxsbSortCondition> out;
  for (int i = 0; i < count(); ++i) {
    LhbZxsbSortCondition c;
    if (DuiLib::CComboUI* k = AsCombo(Part(i, L"select_condition_combo")))
      c.key = static_cast<uint32_t>(std::max(0, k->GetCurSel()));
    if (DuiLib::CComboUI* m = AsCombo(Part(i, L"sort_combo")))
      c.mode = static_cast<uint32_t>(std::max(0, m->GetCurSel()));
    // Text without a leading number reads as 0 and "12ab" as 12. This does not validate, so
    // Confirm runs Check on the text first.
    if (DuiLib::CControlUI* v = Part(i, L"value_edit"))
      c.value = static_cast<int32_t>(std::wcstol(v->GetText().GetData(), nullptr, 10));
    out.push_back(c);
  }
  return out;
}

// Besides the tip, this sets the row's step buttons. The tip is shared by all rows, so it reflects
// the row checked last.
bool ZxsbFilterFrame::Check(int index) {
  DuiLib::CControlUI* value = Part(index, L"value_edit");
  DuiLib::CControlUI* index_label = Part(index, L"index");
  DuiLib::CComboUI* mode_combo = AsCombo(Part(index, L"sort_combo"));
  const uint32_t mode =
      mode_combo ? static_cast<uint32_t>(std::max(0, mode_combo->GetCurSel())) : 0;
  const std::wstring text = value ? value->GetText().str() : std::wstring();
  const std::wstring message =
      ZxsbConditionMessage(index_label ? index_label->GetText().str() : L"", mode, text);
  DuiLib::CControlUI* minus = Part(index, L"minus_val_btn");
  DuiLib::CControlUI* plus = Part(index, L"add_val_btn");
  // With invalid text both step buttons go off, and they come back once a later check of the row
  // passes.
  if (!message.empty()) {
    SetTip(message);
    if (minus)
      minus->SetEnabled(false);
    if (plus)
      plus->SetEnabled(false);
    return false;
  }
  SetTip(L"");
  const int n = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
  // The text has passed the pattern, so n lies between 1 and the maximum. In a percent mode, 99
  // turns plus off and leaves minus on; 1 turns minus off and leaves plus on.
  if (plus)
    plus->SetEnabled(n < MaxOf(mode));
  if (minus)
    minus->SetEnabled(n >= MaxOf(mode) || n != 1);
  return true;
}

void ZxsbFilterFrame::SetValueText(int index, const std::wstring& text) {
  if (DuiLib::CControlUI* v = Part(index, L"value_edit"))
    v->SetText(text.c_str());
  Check(index);
}

void ZxsbFilterFrame::SetMode(int index, int mode) {
  if (DuiLib::CComboUI* m = AsCombo(Part(index, L"sort_combo")))
    m->SelectItem(mode, false, false);
  SetTip(L"");
  // The limit depends on the mode, so text that was valid may no longer be: 500 is fine as a count
  // and refused as a percent.
  Check(index);
}

void ZxsbFilterFrame::Step(int index, int delta) {
  SetTip(L"");
  DuiLib::CControlUI* v = Part(index, L"value_edit");
  if (!v)
    return;
  // The sum is not clamped. Stepping 99 up in a percent mode writes "100", and Check then shows
  // the message and turns both buttons off.
  const int n = static_cast<int>(std::wcstol(v->GetText().GetData(), nullptr, 10)) + delta;
  SetValueText(index, std::to_wstring(n));
}

void ZxsbFilterFrame::AddCondition() {
  SetTip(L"");
  // Five rows are the maximum, so the sixth is refused and the rows stay as they are.
  if (count() > 4) {
    SetTip(L"*抱歉，您添加的排序指标已达到最大条件数");
    return;
  }
  std::vector<LhbZxsbSortCondition> all = ReadConditions();
  // The new row uses key 0 even if another row already has it; the clash is reported by Confirm,
  // not here.
  all.push_back({0, 0, 50});
  Build(all);
}

void ZxsbFilterFrame::DeleteCondition(int index) {
  SetTip(L"");
  // The last row cannot be deleted.
  if (count() <= 1) {
    SetTip(L"*复合排序至少需要一个排序条件，无法再删除");
    return;
  }
  std::vector<LhbZxsbSortCondition> all = ReadConditions();
  // An index of -1 erases nothing and the same rows are rebuilt. After a deletion Build renumbers
  // them, so the third row becomes 第2排序 when the second goes.
  if (index >= 0 && index < static_cast<int>(all.size()))
    all.erase(all.begin() + index);
  Build(all);
}

bool ZxsbFilterFrame::Confirm() {
  // Stops at the first invalid row, whose message Check has just left in the tip.
  for (int i = 0; i < count(); ++i) {
    if (!Check(i))
      return false;
  }
  const std::vector<LhbZxsbSortCondition> all = ReadConditions();
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      // Compares keys alone: the same key once as a count and once as a percent is still a repeat.
      if (all[i].key == all[j].key) {
        SetTip(L"*当前排序条件与前面条件重复，请重新设置");
        return false;
      }
    }
  }
  fw::log::LogInfo(L"[ZxsbFilterFrame] %d conditions handed back.", static_cast<int>(all.size()));
  // The handler runs while the window is still open; Notify closes it after this returns true.
  if (handler_)
    handler_->OnSortConditions(all);
  return true;
}

// Climbs from the sender through its parents until it meets a row of the list, so a control nested
// at any depth finds its row. Gives -1 for controls outside the list. With list_ null, count() is
// 0 and the inner loop never touches it.
int ZxsbFilterFrame::IndexOf(DuiLib::CControlUI* sender) const {
  for (DuiLib::CControlUI* c = sender; c; c = c->GetParent()) {
    for (int i = 0; i < count(); ++i) {
      if (list_->GetItemAt(i) == c)
        return i;
    }
  }
  return -1;
}

void ZxsbFilterFrame::Notify(DuiLib::TNotifyUI& msg) {
  // Name and type are copied first, so they stay usable even when an action rebuilds the rows and
  // removes the sender.
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  const std::wstring type = msg.sType.GetData();
  if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"zxsb_filter_close_btn" || name == L"cancel_btn") {
      CloseWithResult<0>(msg);
    } else if (name == L"default_btn") {
      SetTip(L"");
      Build(Defaults());
    } else if (name == L"ok_btn") {
      // A failed check leaves the window open with the reason in the tip.
      if (Confirm())
        CloseWithResult<1>(msg);
    } else if (name == L"add_con_btn") {
      AddCondition();
    } else if (name == L"del_con_btn") {
      DeleteCondition(IndexOf(msg.pSender));
    } else if (name == L"minus_val_btn" || name == L"add_val_btn") {
      Step(IndexOf(msg.pSender), name == L"add_val_btn" ? 1 : -1);
    } else {
      FrameBase::Notify(msg);
    }
    return;
  }
  if (type == DUI_MSGTYPE_TEXTCHANGED) {
    // Text changes outside the rows are ignored.
    if (const int i = IndexOf(msg.pSender); i >= 0)
      Check(i);
    return;
  }
  if (type == DUI_MSGTYPE_ITEMSELECT) {
    // This arrives both for a selected row and for a choice in a row's combo; IndexOf maps either
    // to the row.
    const int i = IndexOf(msg.pSender);
    if (i >= 0) {
      for (int k = 0; k < count(); ++k) {
        if (DuiLib::CControlUI* del = Part(k, L"del_con_btn"))
          del->SetVisible(k == i && name != L"sort_combo" && name != L"select_condition_combo");
      }
      // Only the mode changes the allowed range of N; a new key needs no check.
      if (name == L"sort_combo") {
        SetTip(L"");
        Check(i);
      }
    }
    return;
  }
  FrameBase::Notify(msg);
}
