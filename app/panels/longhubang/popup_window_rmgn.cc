/*
 * Offers the concept records as tiles and carries the choice into the page's option text and code
 * list. Setup comes first, then BuildTiles, which looks up the tile container in the loaded
 * layout. A press arrives through the tile's event delegate, and PressTile edits text and list in
 * place. Changes of the named options arrive through Notify, and OnSelectAll or OnQuickPicks set
 * the tiles anew and rebuild the text from them. While these methods change selections themselves,
 * reacting_ is false and Notify does not act on the resulting messages.
 */
#include "app/panels/longhubang/popup_window_rmgn.h"

#include <algorithm>
#include <set>

#include "base/log.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

// Keeps the list free of duplicates, so two tiles with the same code leave one entry. With a null
// list nothing happens.
void AddCode(std::vector<std::string>* codes, const std::string& code) {
  if (codes && std::find(codes->begin(), codes->end(), code) == codes->end())
    codes->push_back(code);
}

}  // namespace

void PopupWindowRMGN::Setup(std::vector<SectorStarChartRecord> records,
                            DuiLib::COptionUI* option,
                            std::vector<std::string>* codes) {
  records_ = std::move(records);
  option_ = option;
  codes_ = codes;
}

DuiLib::COptionUI* PopupWindowRMGN::Find(const wchar_t* name) const {
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

DuiLib::COptionUI* PopupWindowRMGN::Tile(int index) const {
  DuiLib::CControlUI* c = m_pm.FindControl(L"cmbo_zxsb_rmgn");
  auto* tiles = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  if (!tiles || index < 0 || index >= tiles->GetCount())
    return nullptr;
  // The loops below use Tile(i) without a null check. That holds only while tile_count() reads the
  // same container and each item in it is an option, as BuildTiles makes them.
  return static_cast<DuiLib::COptionUI*>(tiles->GetItemAt(index)->GetInterface(L"Option"));
}

int PopupWindowRMGN::tile_count() const {
  DuiLib::CControlUI* c = m_pm.FindControl(L"cmbo_zxsb_rmgn");
  auto* tiles = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  return tiles ? tiles->GetCount() : 0;
}

bool PopupWindowRMGN::tile_selected(int index) const {
  DuiLib::COptionUI* t = Tile(index);
  return t && t->IsSelected();
}

void PopupWindowRMGN::SetText(const std::wstring& text) {
  // An empty choice shows kNone, and PressTile compares with that same text to recognise it, so
  // both must use the one constant.
  if (option_)
    option_->SetText(text.empty() ? kNone : text.c_str());
}

void PopupWindowRMGN::BuildTiles() {
  DuiLib::CControlUI* c = m_pm.FindControl(L"cmbo_zxsb_rmgn");
  auto* tiles = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  if (!tiles)
    return;
  // Emptying first lets a second call replace the tiles instead of appending to them.
  tiles->RemoveAll();
  for (size_t i = 0; i < records_.size(); ++i) {
    auto* tile = new DuiLib::COptionUI;
    tile->SetName(std::to_wstring(i).c_str());
    tile->SetFixedWidth(100);
    tile->SetFixedHeight(58);
    tile->SetText(records_[i].name.c_str());
    // The user data carries the block's code as wide text; it is converted back to GBK before it
    // goes to the page's list.
    tile->SetUserData(records_[i].code.c_str());
    tile->SetAttribute(L"textcolor", L"#FFE0E0E0");
    tile->SetAttribute(L"bkcolor", L"#FF363740");
    tile->SetAttribute(L"bordersize", L"1");
    tile->SetAttribute(L"bordercolor", L"#FF434448");
    tile->SetAttribute(L"selectedbkcolor", L"#FF35497C");
    tile->SetAttribute(L"selectedtextcolor", L"#FFF4F636");
    tile->SetAttribute(L"font", L"1600");
    tile->OnEvent += DuiLib::MakeDelegate(this, &PopupWindowRMGN::OnTileEvent);
    tiles->Add(tile);
  }
  fw::log::LogInfo(L"[PopupWindowRMGN] %d concept tiles.", static_cast<int>(records_.size()));
}

// Resets what the window shows but leaves codes_ as it is; a caller that needs an empty list
// clears it itself.
void PopupWindowRMGN::ClearChoice() {
  reacting_ = false;
  for (int i = 0; i < tile_count(); ++i)
    Tile(i)->Selected(false, false);
  if (DuiLib::COptionUI* all = Find(L"op_select_all")) {
    all->Selected(false, false);
    all->SetText(L"全选");
  }
  reacting_ = true;
  SetText(L"");
}

void PopupWindowRMGN::ClearQuickPicks() {
  reacting_ = false;
  for (const wchar_t* name : {L"op_limit", L"op_hot", L"op_main"}) {
    if (DuiLib::COptionUI* o = Find(name))
      o->Selected(false, false);
  }
  reacting_ = true;
}

bool PopupWindowRMGN::OnTileEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || !event->pSender)
    return false;
  // Only the press reaches the tile: the option's own click never toggles.
  if (event->Type != DuiLib::UIEVENT_BUTTONDOWN)
    return false;
  for (int i = 0; i < tile_count(); ++i) {
    if (Tile(i) == event->pSender)
      PressTile(i);
  }
  return false;
}

void PopupWindowRMGN::PressTile(int index) {
  DuiLib::COptionUI* tile = Tile(index);
  if (!tile || !option_)
    return;
  reacting_ = false;
  tile->Selected(!tile->IsSelected(), false);
  reacting_ = true;
  // The option's text is itself the state being edited, so names stand in the order of the
  // presses, while ShowSelectedNames lists them in tile order.
  std::wstring text = option_->GetText().str();
  const std::wstring name = tile->GetText().str();
  const std::string code = sysapi::WideToGbk(tile->GetUserData().str());
  if (tile->IsSelected()) {
    text = text == kNone ? name : text + L"/" + name;
    AddCode(codes_, code);
  } else {
    // Each form but the last takes a separator along with the name. From "A/B", dropping B matches
    // "/B" and leaves "A"; dropping A finds no "/A", matches "A/" and leaves "B"; a lone "A"
    // matches the last form, and SetText then shows the prompt.
    for (const std::wstring& form : {L"/" + name, name + L"/", name}) {
      const size_t at = text.find(form);
      if (at != std::wstring::npos) {
        text.erase(at, form.size());
        break;
      }
    }
    if (codes_)
      codes_->erase(std::remove(codes_->begin(), codes_->end(), code), codes_->end());
  }
  SetText(text);
}

void PopupWindowRMGN::ShowSelectedNames() {
  std::wstring text;
  for (int i = 0; i < tile_count(); ++i) {
    if (!Tile(i)->IsSelected())
      continue;
    if (!text.empty())
      text += L"/";
    text += Tile(i)->GetText().str();
  }
  SetText(text);
}

void PopupWindowRMGN::OnSelectAll(bool selected) {
  // Cleared in both cases: selecting refills the list below in tile order, deselecting leaves it
  // empty.
  if (codes_)
    codes_->clear();
  reacting_ = false;
  if (DuiLib::COptionUI* all = Find(L"op_select_all"))
    all->SetText(selected ? L"取消全选" : L"全选");
  // With reacting_ false, dropping the quick picks does not run OnQuickPicks, which would reset
  // the tiles being selected here.
  if (selected) {
    for (const wchar_t* name : {L"op_limit", L"op_hot", L"op_main"}) {
      if (DuiLib::COptionUI* o = Find(name))
        o->Selected(false, false);
    }
  }
  for (int i = 0; i < tile_count(); ++i) {
    Tile(i)->Selected(selected, false);
    if (selected)
      AddCode(codes_, sysapi::WideToGbk(Tile(i)->GetUserData().str()));
  }
  reacting_ = true;
  ShowSelectedNames();
}

void PopupWindowRMGN::OnQuickPicks() {
  ClearChoice();
  const struct {
    const wchar_t* name;
    int column;
  } kPicks[] = {{L"op_limit", 4}, {L"op_hot", 3}, {L"op_main", 6}};
  bool any = false;
  // A set joins the picks: all three together give at most six codes, fewer when one block leads
  // in several numbers.
  std::set<std::wstring> picked;
  for (const auto& p : kPicks) {
    DuiLib::COptionUI* o = Find(p.name);
    if (!o || !o->IsSelected())
      continue;
    any = true;
    // Sorting a copy leaves records_ in its order for the next pick. The sort is descending and
    // stable, so the values 5, 9, 9, 2 yield the two nines.
    std::vector<SectorStarChartRecord> order = records_;
    std::stable_sort(
        order.begin(), order.end(),
        [&](const SectorStarChartRecord& a, const SectorStarChartRecord& b) {
          const int64_t va = p.column == 4 ? a.column4 : p.column == 3 ? a.column3 : a.column6;
          const int64_t vb = p.column == 4 ? b.column4 : p.column == 3 ? b.column3 : b.column6;
          return vb < va;
        });
    for (size_t i = 0; i < order.size() && i < 2; ++i)
      picked.insert(order[i].code);
  }
  if (any && codes_)
    codes_->clear();
  // ClearChoice has set reacting_ back to true, so it must be cleared again before the tiles
  // change.
  reacting_ = false;
  if (any) {
    if (DuiLib::COptionUI* all = Find(L"op_select_all")) {
      all->Selected(false, false);
      all->SetText(L"全选");
    }
  }
  for (int i = 0; i < tile_count(); ++i) {
    const bool on = picked.count(Tile(i)->GetUserData().str()) != 0;
    Tile(i)->Selected(on, false);
    if (on)
      AddCode(codes_, sysapi::WideToGbk(Tile(i)->GetUserData().str()));
  }
  reacting_ = true;
  ShowSelectedNames();
}

void PopupWindowRMGN::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender && reacting_) {
    const std::wstring name = msg.pSender->GetName().str();
    auto* o = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
    if (name == L"op_select_all" && o) {
      OnSelectAll(o->IsSelected());
      return;
    }
    if (name == L"op_limit" || name == L"op_hot" || name == L"op_main") {
      OnQuickPicks();
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

LRESULT PopupWindowRMGN::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
  // Left unhandled so that the base window still processes the message, activation included.
  bHandled = FALSE;
  if (uMsg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
    // The page closes the pop-up and applies the choice.
    if (option_)
      option_->Selected(false, true);
    ::ShowWindow(GetHWND(), SW_HIDE);
  }
  return 0;
}
