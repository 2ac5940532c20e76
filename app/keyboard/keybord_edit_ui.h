// CKeybordEditUI: the keyboard wizard's edit. Besides the kit edit it
// reports Down, Up and Esc as "vkdown", "vkup" and "vkescap" (Enter sends
// "return" already) and takes the attribute "uppercase" ("true", any letter
// case, sets ES_UPPERCASE; any other value clears it). Its class is
// "KeybordEditUI"; layouts name it "KeybordEdit". UI thread only.
#ifndef APP_KEYBOARD_KEYBORD_EDIT_UI_H_
#define APP_KEYBOARD_KEYBORD_EDIT_UI_H_

#include "platform/duikit/duilib.h"

class CKeybordEditUI : public DuiLib::CEditUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR name) override;
  void SetAttribute(LPCTSTR name, LPCTSTR value) override;
  void DoEvent(DuiLib::TEventUI& event) override;
};

#endif  // APP_KEYBOARD_KEYBORD_EDIT_UI_H_
