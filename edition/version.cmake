# The program's file version, the same in both editions; base compiles it
# into miscutil::GetFileVersion. Included by the top-level CMakeLists before
# the modules.
set(VSKA_FILE_VERSION "3.8.7.0")
