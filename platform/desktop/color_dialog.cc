/*
 * Checks the caller's record, disables the owner window and hands the record to the one installed
 * backend, which writes the result into it. The backend sits in a slot that is never empty, since
 * null is replaced by a fake. The fake records each request first and then uses up one scripted
 * answer.
 */
#include "platform/desktop/color_dialog.h"

namespace desktop {

namespace {

std::unique_ptr<ColorDialogBackend>& Slot() {
  static auto* slot = new std::unique_ptr<ColorDialogBackend>(std::make_unique<FakeColorDialog>());
  return *slot;
}

// Disables the owner for the dialog's run and enables it again after.
class OwnerDisabled {
 public:
  // Only a window that is enabled now is remembered. An owner that was already disabled, perhaps
  // by an outer dialog, therefore stays disabled afterwards.
  explicit OwnerDisabled(HWND owner)
      : owner_(owner && ::IsWindow(owner) && ::IsWindowEnabled(owner) ? owner : nullptr) {
    if (owner_)
      ::EnableWindow(owner_, FALSE);
  }
  ~OwnerDisabled() {
    // The owner may have been destroyed while the dialog ran, so it is checked again.
    if (owner_ && ::IsWindow(owner_))
      ::EnableWindow(owner_, TRUE);
  }
  OwnerDisabled(const OwnerDisabled&) = delete;
  OwnerDisabled& operator=(const OwnerDisabled&) = delete;

 private:
  HWND owner_;
};

}  // namespace

bool FakeColorDialog::Run(CHOOSECOLORW* cc) {
  Request request;
  request.owner = cc->hwndOwner;
  request.flags = cc->Flags;
  request.initial = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
  if (cc->lpCustColors) {
    request.has_custom = true;
    for (int i = 0; i < kCustomColorCount; ++i)
      request.custom[i] = cc->lpCustColors[i];
  }
  // Recorded before the script is consulted, so cancelled and unscripted calls show up in
  // requests() too.
  requests_.push_back(request);
  if (answers_.empty())
    return false;
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  if (!answer.ok)
    return false;
  // Keeps the 0x00BBGGRR form by clearing the top byte: 0xFF102030 becomes 0x00102030.
  cc->rgbResult = answer.color & 0x00FFFFFF;
  if (cc->lpCustColors) {
    for (const auto& [index, color] : answer.custom) {
      if (index >= 0 && index < kCustomColorCount)
        cc->lpCustColors[index] = color & 0x00FFFFFF;
    }
  }
  return true;
}

BOOL ChooseColorW(CHOOSECOLORW* cc) {
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW))
    return FALSE;
  // Lives until Run has returned, so the owner is enabled again on OK and on cancel alike.
  OwnerDisabled disabled(cc->hwndOwner);
  return GetColorDialogBackend()->Run(cc) ? TRUE : FALSE;
}

ColorDialogBackend* GetColorDialogBackend() {
  return Slot().get();
}

ColorDialogBackend* SetColorDialogBackend(std::unique_ptr<ColorDialogBackend> backend) {
  Slot() = backend ? std::move(backend) : std::make_unique<FakeColorDialog>();
  return Slot().get();
}

FakeColorDialog* InstallFakeColorDialog() {
  auto fake = std::make_unique<FakeColorDialog>();
  FakeColorDialog* raw = fake.get();
  SetColorDialogBackend(std::move(fake));
  return raw;
}

}  // namespace desktop
