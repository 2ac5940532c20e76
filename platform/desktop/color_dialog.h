// The colour dialog, in the shape of ChooseColorW: the caller fills a
// CHOOSECOLORW record (owner window, initial colour with CC_RGBINIT, the
// full dialog with CC_FULLOPEN, a table of 16 custom colours) and gets TRUE
// with the chosen colour in rgbResult when the user pressed OK, FALSE when
// cancelled (rgbResult unchanged). The owner is disabled while the dialog
// runs; other windows keep painting.
//
// The call goes to the installed backend: the GTK colour chooser once
// InstallGtkColorDialog() succeeded, else a scripted fake (tests and
// headless runs; unscripted, it cancels). UI thread only; the backend is
// owned by this module.
#ifndef PLATFORM_DESKTOP_COLOR_DIALOG_H_
#define PLATFORM_DESKTOP_COLOR_DIALOG_H_

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "platform/winc/winc.h"

namespace desktop {

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

constexpr int kCustomColorCount = 16;

struct CHOOSECOLORW {
  DWORD lStructSize = sizeof(CHOOSECOLORW);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;
  // kCustomColorCount colours (0x00BBGGRR); the dialog shows them and may
  // change them. Not owned; may be null.
  COLORREF* lpCustColors = nullptr;
  DWORD Flags = 0;
};

class ColorDialogBackend {
 public:
  virtual ~ColorDialogBackend() = default;
  // Runs the dialog; true on OK with the choice in cc->rgbResult.
  virtual bool Run(CHOOSECOLORW* cc) = 0;
  // "gtk" or "fake".
  virtual const char* Name() const = 0;
};

// The fake: answers from a script and records what each call asked for.
class FakeColorDialog : public ColorDialogBackend {
 public:
  struct Answer {
    bool ok = false;
    COLORREF color = 0;
    // When ok: custom colours the user defined, written into the table.
    std::vector<std::pair<int, COLORREF>> custom;
  };
  struct Request {
    HWND owner = nullptr;
    DWORD flags = 0;
    COLORREF initial = 0;
    bool has_custom = false;
    std::array<COLORREF, kCustomColorCount> custom{};
  };

  // The next call's answer; calls past the script cancel.
  void PushAnswer(Answer answer) { answers_.push_back(std::move(answer)); }
  void PushOk(COLORREF color) { PushAnswer(Answer{true, color, {}}); }
  void PushCancel() { PushAnswer(Answer{}); }

  bool Run(CHOOSECOLORW* cc) override;
  const char* Name() const override { return "fake"; }

  const std::vector<Request>& requests() const { return requests_; }
  size_t pending_answers() const { return answers_.size(); }

 private:
  std::deque<Answer> answers_;
  std::vector<Request> requests_;
};

// Runs the installed backend. FALSE for a null record or one whose
// lStructSize is wrong.
BOOL ChooseColorW(CHOOSECOLORW* cc);

// The installed backend (a fake by default). Never null.
ColorDialogBackend* GetColorDialogBackend();
// Replaces the backend; null puts a fresh fake back. Returns the new one.
ColorDialogBackend* SetColorDialogBackend(std::unique_ptr<ColorDialogBackend> backend);
// Installs a fresh fake and returns it, for tests.
FakeColorDialog* InstallFakeColorDialog();
// Installs the GTK colour chooser when GTK has an open display. False (the
// fake stays) otherwise.
bool InstallGtkColorDialog();
// The GTK colour chooser backend, for InstallGtkColorDialog.
std::unique_ptr<ColorDialogBackend> MakeGtkColorDialog();

}  // namespace desktop

#endif  // PLATFORM_DESKTOP_COLOR_DIALOG_H_
