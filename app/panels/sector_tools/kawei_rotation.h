// The rotation judgement of the sector-positioning page: each value the
// data source hands over is compared with the Shanghai composite's (the
// benchmark); a board index or a hot-sector group whose value reaches it is
// "轮动中", else "轮空". The values are kept by security id, so 000001 of
// Shenzhen never stands for the composite's 000001 of Shanghai. The ticked
// rotating groups' constituents, filtered by market, make the stock rows.
//
// Plain data; UI thread like the page.
#ifndef APP_PANELS_SECTOR_TOOLS_KAWEI_ROTATION_H_
#define APP_PANELS_SECTOR_TOOLS_KAWEI_ROTATION_H_

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/panels/sector_tools/kawei_controller.h"
#include "app/store/hot_sector_data.h"

namespace kawei {

inline constexpr double kNoValue = 7654321.0;
inline constexpr const wchar_t* kRotating = L"轮动中";
inline constexpr const wchar_t* kBye = L"轮空";

struct IndexState {
  const wchar_t* label;  // "cyb_status", ...
  bool rotating;
};

class Rotation {
 public:
  // Takes a set of values (replacing the last set); the composite's value
  // becomes the benchmark, which stays from an earlier set when this one
  // lacks it. False while there never was a benchmark.
  bool Take(const std::vector<KaWeiValue>& entries);
  // The board indices' states among |entries| (values without value and the
  // benchmark itself are left out).
  std::vector<IndexState> IndexStates(const std::vector<KaWeiValue>& entries) const;
  // Whether some sector of a group reaches the benchmark.
  bool GroupRotating(const std::vector<data_center::HotSectorMember>& sectors) const;

  double benchmark() const { return benchmark_; }
  // The value of a security; kNoValue when none came.
  double ValueOf(int16_t market, const std::string& code) const;

 private:
  double benchmark_ = kNoValue;
  std::map<int32_t, double> values_;  // by security id
};

struct StockRow {
  int16_t market = 0;
  std::string code;
  std::set<std::string> groups;
};

struct StockKind {
  bool shanghai_a = false;
  bool shenzhen_a = false;
  int type = 0;  // the store's security type, 0 when unknown
};

// Market filter: 0 Shanghai and Shenzhen A shares, 1 Shanghai A, 2 Shenzhen
// A, 3, 4 and 5 the security types 4, 9 and 10.
bool PassesFilter(int filter, const StockKind& kind);

struct SelectedGroup {
  std::string name;  // GBK
  std::vector<data_center::HotSectorMember> sectors;
};

// The rows of the selected groups' constituents that pass |filter|, one per
// stock in ascending security-id order, each with the names of its groups.
std::vector<StockRow> BuildStockRows(
    const std::vector<SelectedGroup>& groups,
    int filter,
    const std::function<std::vector<data_center::HotSectorMember>(const std::string&)>& stocks_of,
    const std::function<StockKind(int16_t, const std::string&)>& kind_of);

}  // namespace kawei

#endif  // APP_PANELS_SECTOR_TOOLS_KAWEI_ROTATION_H_
