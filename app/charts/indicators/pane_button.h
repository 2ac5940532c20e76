// The header buttons of an indicator pane (drop-down menu, indicator
// explanation, close): window-less buttons on the chart's host window with
// an id, three images, a tip text and a click handler. The chart paints and
// routes the mouse to them; the pane places them and answers their clicks.
//
// UI thread only.
#ifndef APP_CHARTS_INDICATORS_PANE_BUTTON_H_
#define APP_CHARTS_INDICATORS_PANE_BUTTON_H_

#include <functional>
#include <string>

#include "platform/gfx/gdi_types.h"
#include "platform/winc/winc.h"

class ZBPaneButton {
 public:
  // Stores the host window and the rectangle; a non-null |text| (GBK)
  // becomes the caption. False (nothing stored) without a host.
  bool Create(HWND host, int x, int y, int width, int height, const char* text);
  // Whether the button has a host window.
  bool created() const { return host_ != nullptr; }
  HWND host() const { return host_; }

  void Move(int x, int y, int width, int height);
  void SetText(const wchar_t* text) { caption_ = text != nullptr ? text : L""; }
  void SetImages(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed);
  // The text of the skin resource |id| (the id itself when the skin lacks it).
  void SetTipTextFromResource(const wchar_t* id);
  // Called with the button's id and caption when it is clicked.
  void SetClickHandler(std::function<void(int id, const wchar_t* caption)> handler) {
    on_click_ = std::move(handler);
  }
  // A click: fires the handler.
  void Click();

  int id = 0;
  bool visible = true;
  RECT rect{0, 0, 0, 0};
  const std::wstring& caption() const { return caption_; }
  const std::wstring& tip() const { return tip_; }
  const std::wstring& image(int state) const { return images_[state]; }

 private:
  HWND host_ = nullptr;  // Not owned.
  std::wstring caption_;
  std::wstring tip_;
  std::wstring images_[3];
  std::function<void(int, const wchar_t*)> on_click_;
};

#endif  // APP_CHARTS_INDICATORS_PANE_BUTTON_H_
