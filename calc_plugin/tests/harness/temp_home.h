// A temporary installation folder for a harness kernel's `homeDir`, removed
// with everything in it when the object goes.
#ifndef CALC_PLUGIN_TESTS_HARNESS_TEMP_HOME_H_
#define CALC_PLUGIN_TESTS_HARNESS_TEMP_HOME_H_

#include <string>

namespace extcalc::harness {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // The folder, ending in a separator (as `homeDir` does).
  const std::string& path() const { return path_; }
  // Writes |content| to |relative| below the folder, making its folders.
  bool WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace extcalc::harness

#endif  // CALC_PLUGIN_TESTS_HARNESS_TEMP_HOME_H_
