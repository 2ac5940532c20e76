// The program's own control classes that the control modules export, handed
// to the custom control table (SetCustomControlCreator) before the skin is
// loaded, gives the date edits the trading days of the date cache and the
// search edits their result pop-up (EditSearchFrame). The
// program calls SupplyProgramControls once at start-up, before
// LoadSkinResources registers the table; tools that render the program's
// skins call it too.
//
// Threads: UI thread, at start-up.
#ifndef APP_MAIN_FRAME_PROGRAM_CONTROLS_H_
#define APP_MAIN_FRAME_PROGRAM_CONTROLS_H_

namespace app_main_frame {

// Supplies the creator of every exported control class; returns how many
// the table took.
int SupplyProgramControls();

}  // namespace app_main_frame

#endif  // APP_MAIN_FRAME_PROGRAM_CONTROLS_H_
