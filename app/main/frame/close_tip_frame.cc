/*
 * Runs the exit-or-minimise dialog: the message map routes clicks by control name to the handlers,
 * which leave their result in two flags for the opener. InitWindow looks up the option controls
 * and preselects the stored choice; OnConfirm is the one place that writes back to the services.
 * The banner is a separate path: SetExitBanner stores the record, LoadExitBanner turns it into
 * parallel lists of pictures and links, and OnBannerClick indexes them. LoadExitBanner therefore
 * needs both the record and the window's controls to be there.
 */
#include "app/main/frame/close_tip_frame.h"

#include <filesystem>
#include <system_error>

#include "app/controls/picture_controls_ui.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "constants/work_path_names.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/paths.h"

DUI_BEGIN_MESSAGE_MAP(PopcloseAppTipFrame, DuiLib::WindowImplBase)
DUI_ON_CLICK_CTRNAME(_T("confirmbtn"), PopcloseAppTipFrame::OnConfirm)
DUI_ON_CLICK_CTRNAME(_T("cancelbtn"), PopcloseAppTipFrame::OnCancel)
DUI_ON_CLICK_CTRNAME(_T("closebtn"), PopcloseAppTipFrame::OnCancel)
DUI_ON_CLICK_CTRNAME(_T("closeApptext"), PopcloseAppTipFrame::OnExitText)
DUI_ON_CLICK_CTRNAME(_T("miniApptext"), PopcloseAppTipFrame::OnMiniText)
DUI_ON_CLICK_CTRNAME(_T("notprompttext"), PopcloseAppTipFrame::OnNotPromptText)
DUI_ON_CLICK_CTRNAME(_T("exitBk"), PopcloseAppTipFrame::OnBanner)
DUI_END_MESSAGE_MAP()

DuiLib::COptionUI* PopcloseAppTipFrame::Option(LPCTSTR name) {
  // Null when the control is missing from the skin or is not an option; the callers test for it.
  DuiLib::CControlUI* c = m_pm.FindControl(name);
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(_T("Option"))) : nullptr;
}

void PopcloseAppTipFrame::InitWindow() {
  exit_option_ = Option(_T("closeAppbtn"));
  minimise_option_ = Option(_T("miniAppbtn"));
  not_prompt_option_ = Option(_T("notpromptbtn"));
  if (services_->GetCloseAppType() != 0) {
    if (exit_option_)
      exit_option_->Selected(true, false);
    minimise_chosen_ = false;
  } else {
    if (minimise_option_)
      minimise_option_->Selected(true, false);
    minimise_chosen_ = true;
  }
}

void PopcloseAppTipFrame::Notify(DuiLib::TNotifyUI& msg) {
  NotifyPump(msg);
}

void PopcloseAppTipFrame::OnConfirm(DuiLib::TNotifyUI&) {
  cancelled_ = false;
  // When neither option is selected, the stored close type is left alone and minimise_chosen_
  // keeps the value InitWindow gave it.
  if (exit_option_ && exit_option_->IsSelected()) {
    minimise_chosen_ = false;
    services_->SetCloseAppType(1);
  } else if (minimise_option_ && minimise_option_->IsSelected()) {
    minimise_chosen_ = true;
    services_->SetCloseAppType(0);
  }
  // An unticked box writes nothing, so an earlier stored value stays.
  if (not_prompt_option_ && not_prompt_option_->IsSelected())
    services_->SetCloseTypeNoTip(0);
  Close(0);
}

void PopcloseAppTipFrame::OnCancel(DuiLib::TNotifyUI&) {
  cancelled_ = true;
  Close(0);
}

void PopcloseAppTipFrame::OnExitText(DuiLib::TNotifyUI&) {
  // The label only ever selects its option: a click on it while the option is selected does
  // nothing.
  if (exit_option_ && !exit_option_->IsSelected())
    exit_option_->Selected(true);
}

void PopcloseAppTipFrame::OnMiniText(DuiLib::TNotifyUI&) {
  if (minimise_option_ && !minimise_option_->IsSelected())
    minimise_option_->Selected(true);
}

void PopcloseAppTipFrame::OnNotPromptText(DuiLib::TNotifyUI&) {
  if (not_prompt_option_)
    not_prompt_option_->Selected(!not_prompt_option_->IsSelected());
}

void PopcloseAppTipFrame::SetExitBanner(const data_wapi_signal::GetBannerRsp& record,
                                        std::wstring folder) {
  banner_record_ = record;
  banner_folder_ = std::move(folder);
}

namespace {

bool IsFile(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(sysapi::NativePath(path), ec);
}

bool SameFile(const std::filesystem::path& a, const std::wstring& b) {
  std::error_code ec;
  // Compares the files themselves, not the spelling of their paths, so two ways to write one path
  // still match. An error gives false instead of an exception.
  return std::filesystem::equivalent(a, sysapi::NativePath(b), ec);
}

}  // namespace

void PopcloseAppTipFrame::LoadExitBanner() {
  pictures_.clear();
  links_.clear();
  DuiLib::CControlUI* bk = m_pm.FindControl(_T("exitBk"));
  auto* carousel = static_cast<DuiLib::CPictureRotationUI*>(
      bk != nullptr ? bk->GetInterface(_T("PictureRotation")) : nullptr);
  if (carousel == nullptr)
    return;
  const data_wapi_signal::GetBannerRsp record = banner_record_;
  // When this is false both lists stay empty, and the carousel is hidden at the end.
  if (record.isStart) {
    if (!record.anyImageDownloaded || record.timedOut) {
      // The copies the login window made of the last pictures.
      std::vector<std::wstring> cached;
      miscutil::FindFilesContaining(banner_folder_, WorkPathNames::kCachedExitBackground, &cached);
      for (const std::wstring& path : cached) {
        pictures_.push_back(path);
        // The empty link keeps both lists the same length, so one index serves for a picture and
        // its link.
        links_.emplace_back();
      }
    } else {
      for (const data_wapi_signal::BannerItem& banner : record.banners) {
        // The record may say downloaded while the file has since gone, so the disk is asked too.
        if (banner.imageDownloaded != 1 || !IsFile(banner.localPath))
          continue;
        pictures_.push_back(banner.localPath);
        links_.push_back(banner.isSkip != 0 ? banner.link : std::string());
      }
      // The folder keeps only this answer's pictures. Only plain files
      // directly inside it go, and none when no picture of the answer is
      // there: the cached copies are then all the next prompt has.
      std::error_code ec;
      std::filesystem::directory_iterator files;
      // A default-constructed iterator equals the end iterator, so the loop below does nothing
      // when there are no pictures or the folder cannot be opened.
      if (!pictures_.empty())
        files = std::filesystem::directory_iterator(sysapi::NativePath(banner_folder_), ec);
      for (const auto& entry : files) {
        std::error_code type_ec;
        // is_regular_file follows links, so a link to a plain file would pass it; the second test
        // is what keeps links out of the deletion.
        if (!entry.is_regular_file(type_ec) || entry.is_symlink(type_ec))
          continue;
        bool kept = false;
        for (const std::wstring& picture : pictures_)
          kept = kept || SameFile(entry.path(), picture);
        std::error_code remove_ec;
        if (!kept && !std::filesystem::remove(entry.path(), remove_ec))
          fw::log::LogWarning("[PopcloseAppTipFrame] LoadExitBanner | %s stays: %s",
                              entry.path().filename().c_str(), remove_ec.message().c_str());
      }
    }
  }
  std::vector<DuiLib::CDuiString> images;
  for (const std::wstring& path : pictures_)
    images.emplace_back((L"file='" + path + L"'").c_str());
  if (!images.empty())
    carousel->SetPictures(images);
  carousel->SetVisible(!images.empty());
  fw::log::LogInfoForce("[PopcloseAppTipFrame] exit banner with %d pictures",
                        static_cast<int>(pictures_.size()));
}

void PopcloseAppTipFrame::OnBannerClick(int index) {
  // The index comes from a message parameter, so it is checked first. With two pictures, 0 and 1
  // pass, while -1 and 2 are ignored.
  if (index < 0 || index >= static_cast<int>(links_.size()) || links_[index].empty())
    return;
  const std::wstring link = sysapi::GbkToWide(links_[index]);
  if (!mainpanel::IsBrowserUrl(link))
    return;
  // An opener that was set replaces the browser, but the address check above applies to both.
  if (opener_ ? opener_(link) : mainpanel::OpenInBrowser(link))
    fw::log::LogInfo(L"[PopcloseAppTipFrame] banner %d opened", index);
}

void PopcloseAppTipFrame::OnBanner(DuiLib::TNotifyUI& msg) {
  OnBannerClick(static_cast<int>(msg.wParam));
}
