// Opening a skin package file in one call, for the programs and tests that
// show the built package without the main window's loader (which also
// takes loose bundle copies and registers the program's controls).
#ifndef PLATFORM_DUIKIT_SKIN_PACKAGE_H_
#define PLATFORM_DUIKIT_SKIN_PACKAGE_H_

#include <string>

namespace DuiLib {

// Opens the zip at |path| as the resource zip (its bytes are copied) and
// loads its index and its text and address bundles. False when the file
// cannot be read or is empty, the zip does not open, the index does not
// load or either bundle is missing.
bool OpenSkinPackageFile(const std::string& path);

}  // namespace DuiLib

#endif  // PLATFORM_DUIKIT_SKIN_PACKAGE_H_
