#include "app/main/notice_sink.h"

#include <atomic>
#include <memory>
#include <string_view>
#include <utility>

#include "app/controls/msg_box_wnd.h"
#include "base/app_loops.h"
#include "base/log.h"
#include "base/not_available.h"
#include "base/task.h"
#include "platform/duikit/duilib.h"

namespace app {
namespace {

// What the installed sink shows with, and whether a notice is on its way.
struct SinkState {
  NoticeShower shower;
  std::function<HWND()> owner;
  std::atomic<bool> pending{false};
};

// The sink installed last; its tasks hold it, so a removal while one is
// queued leaves the task a state that says it is gone.
std::shared_ptr<SinkState>& Installed() {
  static std::shared_ptr<SinkState> state;
  return state;
}

HWND NoOwner() {
  return nullptr;
}

}  // namespace

void ShowNoticeBox(HWND owner, const std::wstring& notice) {
  const std::wstring title =
      DuiLib::CResourceManager::GetInstance()->GetText(_T("IDR_MSGBOX_CATION_STR")).str();
  CMsgBoxWnd::ShowMsgBox(owner, title.c_str(), nullptr, notice.c_str(), kMsgBoxOk, kMsgBoxIconInfo);
}

void InstallNotAvailableSink(NoticeShower shower, std::function<HWND()> owner) {
  auto state = std::make_shared<SinkState>();
  state->shower = shower ? std::move(shower) : NoticeShower(&ShowNoticeBox);
  state->owner = owner ? std::move(owner) : std::function<HWND()>(&NoOwner);
  Installed() = state;
  std::weak_ptr<SinkState> weak = state;
  fw::SetNotAvailableSink([weak](const std::wstring& notice) {
    std::shared_ptr<SinkState> s = weak.lock();
    if (!s || s->pending.exchange(true))
      return;  // Gone, or a notice is already on its way.
    auto task = new async_task::FunctionTask([weak, notice] {
      std::shared_ptr<SinkState> live = weak.lock();
      if (!live)
        return;
      live->shower(live->owner(), notice);
      live->pending.store(false);
    });
    if (!data_center::AppLoops::PostToUi(task)) {
      s->pending.store(false);
      fw::log::LogInfo("[App] no UI loop: the notice is not shown");
    }
  });
}

void RemoveNotAvailableSink() {
  fw::SetNotAvailableSink(nullptr);
  Installed().reset();
}

namespace {

// Answers the text ids the bundles lack. The resource manager keeps each
// answer in its table, so an id is answered (and logged) once.
class MissingTextNotice : public DuiLib::IQueryControlText {
 public:
  LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override {
    // Lookups of plain texts (a menu item's shown text, say) give the text
    // back; only a resource id is a missing text.
    if (!id || std::wstring_view(id).substr(0, 4) != L"IDR_")
      return nullptr;
    fw::log::LogWarning(L"[SkinText] the text id %s is in no bundle", id ? id : L"");
    fw::NotAvailableNotice("a text the skin's bundles lack");
    return fw::kNotAvailableNotice;
  }
};

MissingTextNotice& MissingText() {
  static MissingTextNotice notice;
  return notice;
}

}  // namespace

void InstallMissingTextNotice() {
  DuiLib::CResourceManager::GetInstance()->SetTextQueryInterface(&MissingText());
}

void RemoveMissingTextNotice() {
  DuiLib::CResourceManager* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->GetTextQueryInterface() == &MissingText())
    rm->SetTextQueryInterface(nullptr);
}

}  // namespace app
