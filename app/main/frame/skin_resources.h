// The skin package and the program's own control classes.
//
// LoadSkinResources opens the skin package (VSKARes.zip beside the program,
// standing in for the resource library), loads its index and the two text
// bundles (loose copies in the installation root take precedence) and
// registers the custom controls. RegisterCustomControls registers, in table
// order, every class of the custom control table whose creator has been
// supplied; the modules that implement those controls supply their creator
// with SetCustomControlCreator before start-up.
//
// Threads: UI thread, once at start-up. The table is process-wide.
#ifndef APP_MAIN_FRAME_SKIN_RESOURCES_H_
#define APP_MAIN_FRAME_SKIN_RESOURCES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/duikit/duilib.h"

namespace app_main_frame {

// Where the package and the loose bundles are looked for.
struct SkinSources {
  // The package file; empty: "VSKARes.zip" in the program's folder.
  std::string package_file;
  // The installation root (ends in a separator); empty: sysapi::InstallDir().
  std::string install_root;
};

// The number of class names of the custom control table.
constexpr size_t kCustomControlCount = 56;

// The class names of the custom control table, in registration order.
const std::vector<std::wstring>& CustomControlNames();

// Supplies the creator of |class_name|. False when the name is not in the
// table or |fn| is null.
bool SetCustomControlCreator(std::wstring_view class_name, DuiLib::CreateClass fn);

// Registers every table row with a creator; returns the names registered.
std::vector<std::wstring> RegisterCustomControls();

// Tests: forgets every creator supplied, the table as at start-up (the
// kit's control factory keeps what it registered).
void ForgetCustomControlCreatorsForTesting();

// A loose bundle's bytes as text: UTF-8 with an optional byte-order mark,
// converted directly (characters outside GBK kept). A leading '?' that is
// not a byte-order mark stays.
std::wstring DecodeLooseBundle(std::string_view bytes);

// True when both bundle ids are in the index.
bool LoadSkinResources(HINSTANCE module, const SkinSources& sources = SkinSources());

}  // namespace app_main_frame

#endif  // APP_MAIN_FRAME_SKIN_RESOURCES_H_
