// The indicator manager's data provider: the series the plug-in's data
// functions ask for, by request kind, from the manager's stores and the
// market store.
//
// Every request carries the capacity of its destination in records, and the
// provider writes no record past it: one float per bar for most kinds, two
// floats per bar (kinds 103 and 820), nine floats per bar (164, 165) or one
// 261-byte snapshot (104). Kinds 103 and 820 come with the list of bar dates
// (one yyyymmdd per bar) instead of the kernel record; the others with the
// kernel record, whose period and bars decide the dates. "Day" kinds write
// nothing unless the period is the day period.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "app/charts/indicators/zb_mgr.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"

namespace {

constexpr double kQuoteNoValue = 7654321.0;
constexpr int32_t kGzNoValue = 999999999;

// Copies a T from byte |offset| of the record. A record that is too short gives false and leaves
// |out| unchanged, so the caller chooses between skipping the bar and writing 0. memcpy is used
// because offsets such as 12 for a 64-bit value are not aligned.
template <class T>
bool ReadAt(const ZBDayRecord& record, size_t offset, T* out) {
  if (offset + sizeof(T) > record.size())
    return false;
  std::memcpy(out, record.data() + offset, sizeof(T));
  return true;
}

float AsFloat(double v) {
  return static_cast<float>(v);
}

int32_t DateOf(const BarRecord& b) {
  return b.year * 10000 + b.month * 100 + b.day;
}

// Finds the records of one dated map for the bars of a request. The bars
// come oldest first, so each search goes on from where the last one ended
// (a date before the last one searches afresh): a request over n bars and m
// records costs n + m steps, not n log m.
class DatedCursor {
 public:
  explicit DatedCursor(const ZBDatedMap& map) : map_(map), it_(map.begin()) {}

  // The earliest record dated no earlier than |date|, or end().
  ZBDatedMap::const_iterator FirstOnOrAfter(int32_t date) {
    // With records on 20240102 and 20240105, asking for 20240103 moves to the second, and 20240104
    // then stays there without a step. A date below the last one asked for may lie behind the
    // iterator, so only then does the search restart.
    if (date < last_)
      it_ = map_.lower_bound(date);
    else
      while (it_ != map_.end() && it_->first < date)
        ++it_;
    last_ = date;
    return it_;
  }
  // The record dated |date|, or null.
  const ZBDayRecord* Exact(int32_t date) {
    auto it = FirstOnOrAfter(date);
    return it != map_.end() && it->first == date ? &it->second : nullptr;
  }
  // The latest record dated no later than |date|, or end().
  ZBDatedMap::const_iterator LastOnOrBefore(int32_t date) {
    auto it = FirstOnOrAfter(date);
    if (it != map_.end() && it->first == date)
      return it;
    // Here |it| is the first record later than |date|, or end(), so the one before it is wanted.
    // At begin() nothing is earlier; an empty map also ends here, as its begin() equals its end().
    return it == map_.begin() ? map_.end() : std::prev(it);
  }
  ZBDatedMap::const_iterator end() const { return map_.end(); }

 private:
  const ZBDatedMap& map_;
  ZBDatedMap::const_iterator it_;
  int32_t last_ = INT32_MIN;
};

// A change percent that counts: 0 when the security has no price or the
// percent is unknown.
double CountedChange(ZBMarketData* data, int market, const std::string& code) {
  ZBMarketData::Quote q;
  if (!data->GetQuote(market, code, &q) || q.last_price < 1e-5 || q.change_percent == kQuoteNoValue)
    return 0;
  return q.change_percent;
}

// The bars a per-bar kind works on: the kernel record's, at most |count|.
struct BarsView {
  const BarRecord* bars = nullptr;
  int64_t n = 0;
  uint16_t period = 0;
};

BarsView ViewOf(const void* context, uint32_t count) {
  BarsView v;
  const auto* kernel = static_cast<const ICalcKernel*>(context);
  if (kernel == nullptr)
    return v;
  v.period = kernel->period;
  v.bars = kernel->bars;
  const int32_t bars = kernel->barCount;
  // The destination's capacity caps the bars: 500 bars with room for 300 give n = 300, the first
  // 300. A missing bar array gives n = 0, and the per-bar loops then write nothing.
  v.n = v.bars == nullptr || bars <= 0 ? 0 : std::min<int64_t>(bars, count);
  return v;
}

// The value of share history |points| for |date|: the last entry on or
// before it, or the earliest when all are later.
float ShareAt(const std::vector<ZBMarketData::SharePoint>& points, int32_t date) {
  // The list must not be empty and must be sorted by date, since the search starts at the front
  // and stops at the first later entry. With entries of 20200101 and 20220101, the date 20210615
  // takes the first, and so does 20190101.
  const ZBMarketData::SharePoint* found = &points.front();
  for (const ZBMarketData::SharePoint& p : points) {
    if (p.date > date)
      break;
    found = &p;
  }
  return static_cast<float>(found->value);
}

}  // namespace

// The callback registered with the kernel. It is static and so has no object of its own; it
// forwards to the single instance and passes back the number of records written. The request marks
// and the byte parameter are not used.
int ZBMgr::DataProvider(const char* code,
                        uint16_t market,
                        uint16_t kind,
                        void* dest,
                        uint32_t count,
                        RequestMark,
                        RequestMark,
                        uint8_t,
                        void* context) {
  return GetInstance()->Provide(code, market, kind, dest, count, context);
}

// Reads one of five band values; ids 251 to 255 and 261 to 265 both map to k from 1 to 5. The
// value comes from one of three blocks of five 32-bit integers, at bytes 8, 28 and 48 for 3, 5 and
// 10 years. Id 263 with 5 years has k = 3 and reads byte 28 + 8 = 36.
bool ZBMgr::ValuationBandValue(int id, float* out, const ZBDayRecord& record) const {
  int k = 0;
  if (id >= 251 && id <= 255)
    k = id - 250;
  else if (id >= 261 && id <= 265)
    k = id - 260;
  else
    return false;
  const std::pair<int32_t, int32_t>* override_pair = nullptr;
  // Looked up with find, as this method is const and GetParamOverride would insert. The zero pair
  // which that call inserts in Provide falls through to base 8, the same block as 3 years.
  auto it = param_overrides_.find("\xB9\xC0\xD6\xB5\xCD\xA8\xB5\xC0");  // 估值通道 (GBK)
  if (it != param_overrides_.end())
    override_pair = &it->second;
  const int years = override_pair != nullptr ? override_pair->first : 3;
  const size_t base = years == 5 ? 28 : years == 10 ? 48 : 8;
  int32_t v = 0;
  if (!ReadAt(record, base + 4 * (k - 1), &v))
    return false;
  *out = static_cast<float>(v);
  return true;
}

// Chooses the branch by |kind| and returns the number of records written. A bar that is skipped
// keeps what the caller had in its slot and is not counted, so the result does not tell which
// slots were filled. The kinds with a date list must be handled before ViewOf is called, because
// for them |context| is not a kernel record.
int ZBMgr::Provide(const char* code_text,
                   uint16_t market16,
                   uint16_t kind,
                   void* dest,
                   uint32_t count,
                   void* context) {
  if (dest == nullptr || count == 0)
    return 0;
  const std::string code = code_text != nullptr ? code_text : "";
  const int market = market16 & 0xFF;
  float* out = static_cast<float*>(dest);
  ZBMarketData* data = market_data();

  // Kinds that take the list of bar dates.
  if (kind == 103 || kind == 820) {
    const auto* dates = static_cast<const uint32_t*>(context);
    if (dates == nullptr)
      return 0;
    if (kind == 103) {
      std::vector<ZBMarketData::SharePoint> first, second;
      // Both lists must have entries, because ShareAt starts from the front one.
      if (!data->GetShareHistory(market, code, &first, &second) || first.empty() || second.empty())
        return 0;
      for (uint32_t i = 0; i < count; ++i) {
        out[2 * i] = ShareAt(first, static_cast<int32_t>(dates[i]));
        out[2 * i + 1] = ShareAt(second, static_cast<int32_t>(dates[i]));
      }
      return static_cast<int>(count);
    }
    double total = 0, floating = 0;
    if (!data->GetFinance(market, code, &total, &floating))
      return 0;
    for (uint32_t i = 0; i < count; ++i) {
      out[2 * i] = AsFloat(total);
      out[2 * i + 1] = AsFloat(floating);
    }
    return static_cast<int>(count);
  }

  // The quote snapshot: one 261-byte record.
  if (kind == 104) {
    ZBMarketData::Quote q;
    if (!data->GetQuote(market, code, &q))
      return 0;
    auto* bytes = static_cast<uint8_t*>(dest);
    const float fields[] = {AsFloat(q.pre_close), AsFloat(q.open), AsFloat(q.high), AsFloat(q.low),
                            AsFloat(q.last_price)};
    // The prices go to bytes 2, 6, 10, 14 and 18, the volume to 22 and the amount to 30; the other
    // bytes are left as they were.
    for (size_t f = 0; f < 5; ++f)
      std::memcpy(bytes + 2 + 4 * f, &fields[f], 4);
    const uint32_t volume = static_cast<uint32_t>(q.volume);
    std::memcpy(bytes + 22, &volume, 4);
    const float amount = AsFloat(q.amount);
    std::memcpy(bytes + 30, &amount, 4);
    return 1;
  }

  const BarsView view = ViewOf(context, count);
  const bool day = view.period == kPeriodDay;
  const int32_t today = data->Today(market);
  int written = 0;
  // |body| returns true when it has filled its bar, and only those bars add to |written|.
  auto for_bars = [&](auto body) {
    for (int64_t i = 0; i < view.n; ++i)
      if (body(i, DateOf(view.bars[i])))
        ++written;
  };

  if (kind >= 601 && kind <= 699) {
    if (!day)
      return 0;
    DatedCursor shx(Shx(market, code));
    for_bars([&](int64_t i, int32_t date) {
      // Each bar takes the latest record up to its date, and a bar before the first record gets 0,
      // so every bar is counted. Kind 602 is scaled down: a stored 12345678 becomes 1234.5678.
      auto it = shx.LastOnOrBefore(date);
      int64_t v = 0;
      if (it == shx.end() || !ReadAt(it->second, kind == 602 ? 20 : 0, &v))
        v = 0;
      out[i] = kind == 602 ? AsFloat(static_cast<double>(v) / 10000.0) : static_cast<float>(v);
      return true;
    });
    return written;
  }
  if (kind >= 541 && kind <= 546) {
    if (!day)
      return 0;
    const ZBDatedMap& wxppe = Wxppe(market, code);
    DatedCursor cursor(wxppe);
    const int nth = kind - 540;
    for_bars([&](int64_t i, int32_t date) {
      int64_t v = 0;
      if (const ZBDayRecord* r = cursor.Exact(date)) {
        // The 64-bit fields start at byte 4, so kind 541 reads byte 4 and kind 546 reads byte 44.
        if (!ReadAt(*r, 4 + 8 * (nth - 1), &v))
          return false;
        out[i] = static_cast<float>(v);
        return true;
      }
      // Only today's bar may go without a record of its own; it falls back to the newest one. Kind
      // 541 prefers the live price there, scaled by 10000, so 12.34 becomes 123400.
      if (date != today || wxppe.empty())
        return false;
      const ZBDayRecord& newest = wxppe.rbegin()->second;
      if (nth == 1) {
        ZBMarketData::Quote q;
        if (data->GetQuote(market, code, &q) && q.last_price >= 1e-5 &&
            q.change_percent != kQuoteNoValue) {
          out[i] = AsFloat(q.last_price * 10000.0);
          return true;
        }
      }
      if (!ReadAt(newest, 4 + 8 * (nth - 1), &v))
        return false;
      out[i] = static_cast<float>(v);
      return true;
    });
    return written;
  }
  if (kind == 551 || kind == 552) {
    if (!day)
      return 0;
    const ZBDatedMap& ci = CI(market, code);
    DatedCursor cursor(ci);
    const size_t offset = kind == 551 ? 12 : 20;
    for_bars([&](int64_t i, int32_t date) {
      int64_t v = 0;
      if (const ZBDayRecord* r = cursor.Exact(date)) {
        if (!ReadAt(*r, offset, &v))
          return false;
        out[i] = static_cast<float>(v);
        return true;
      }
      if (date != today || ci.empty())
        return false;
      if (kind == 552 && market == 8) {
        out[i] = 0;
        return true;
      }
      const ZBDayRecord& newest = ci.rbegin()->second;
      int32_t ref_id = 0;
      if (!ReadAt(newest, kind == 551 ? 4 : 8, &ref_id) || !ReadAt(newest, offset, &v))
        return false;
      const data_center::MarketCode ref = data_center::MarketCodeFromSecurityId(ref_id);
      const double own = CountedChange(data, market, code);
      const double rel = CountedChange(data, ref.market, ref.code);
      const double p = static_cast<double>(v);
      // Today's value carries the newest stored percent on by the day's moves of the security and
      // its reference. With p = 50000 (5%), own at +2% and the reference at +1%, 1.05 * 102 / 101
      // is about 1.060396, which is written as about 60396.
      out[i] = AsFloat(((p * 1e-4 / 100 + 1) * (own + 100) / (rel + 100) - 1) * 100 * 10000);
      return true;
    });
    return written;
  }
  // The 32-bit integer at |offset| of the record dated each bar.
  auto exact_int32 = [&](const ZBDatedMap& map, size_t offset) {
    DatedCursor cursor(map);
    for_bars([&](int64_t i, int32_t date) {
      int32_t v = 0;
      const ZBDayRecord* r = cursor.Exact(date);
      if (r == nullptr || !ReadAt(*r, offset, &v))
        return false;
      out[i] = static_cast<float>(v);
      return true;
    });
    return written;
  };
  if (kind >= 701 && kind <= 710) {
    if (!day || kind > 703)
      return 0;
    // This map is shared by all securities; kind 701 reads byte 4 and kind 703 byte 12.
    return exact_int32(rdqx_, 4 * (kind - 700));
  }
  if (kind >= 801 && kind <= 810) {
    if (!day || kind > 805)
      return 0;
    return exact_int32(Szcs(market, code), 4 * (kind - 800));
  }
  if (kind >= 851 && kind <= 860) {
    if (!day || kind > 852)
      return 0;
    DatedCursor cursor(holder_change_);
    for_bars([&](int64_t i, int32_t date) {
      // The search looks forward: a bar takes the first record on or after its date, and bars
      // later than the last record get 0.
      auto it = cursor.FirstOnOrAfter(date);
      if (kind == 851) {
        int64_t v = 0;
        if (it == holder_change_.end() || !ReadAt(it->second, 12, &v))
          v = 0;
        out[i] = static_cast<float>(v);
      } else {
        double v = 0;
        if (it == holder_change_.end() || !ReadAt(it->second, 28, &v))
          v = 0;
        out[i] = AsFloat(v);
      }
      return true;
    });
    return written;
  }
  if (kind >= 251 && kind <= 270) {
    if (!day)
      return 0;
    ZBValuationEntry& entry = Valuation(market, code);
    if (entry.records.empty() || (kind >= 256 && kind <= 260) || kind >= 266)
      return 0;
    // Any setting but 5 or 10 counts as 3, including the 0 this call inserts when none is set. The
    // choice must agree with the one in ValuationBandValue, or the cutoff and the flag would
    // belong to a different window from the values.
    const int years_setting = GetParamOverride("\xB9\xC0\xD6\xB5\xCD\xA8\xB5\xC0").first;
    const int years = years_setting == 5 || years_setting == 10 ? years_setting : 3;
    const int window = years == 5 ? 1 : years == 10 ? 2 : 0;
    // The subtraction acts on the year digits: 20240315 less 30000 is 20210315. The result serves
    // only for comparing, so it need not be a real calendar date.
    const int32_t cutoff = local_date_() - years * 10000;
    const bool flags_kind = kind >= 261;
    bool may_step_back = true;
    for_bars([&](int64_t i, int32_t date) {
      if (date < cutoff)
        return false;
      auto it = entry.records.find(date);
      if (it == entry.records.end())
        return false;
      float v = 0;
      if (!ValuationBandValue(kind, &v, it->second))
        return false;
      const float flag = (std::fabs(v) <= 1e-6f || v < 0) ? 1.0f : 0.0f;
      float result = v;
      bool none = false;
      // A value that is not positive gives way to the nearest earlier positive one inside the
      // window. The walk back ends at the cutoff or at the first record, and |none| stays true
      // when no such value was found.
      if (!(v > 0)) {
        result = 0;
        none = true;
        if (it != entry.records.begin() && may_step_back) {
          auto back = it;
          while (true) {
            --back;
            if (back->first < cutoff) {
              may_step_back = false;
              break;
            }
            float earlier = 0;
            if (ValuationBandValue(kind, &earlier, back->second) && earlier > 0) {
              result = earlier;
              none = false;
              break;
            }
            if (back == entry.records.begin()) {
              may_step_back = false;
              break;
            }
          }
        }
      }
      if (result > 0)
        entry.window_flags[window] = 1;
      // For raw values of 120, of -3 after an earlier 120, and of -3 with nothing found earlier,
      // kind 251 writes 120, 120 and 0, while kind 261 writes 0, 1 and 11.
      out[i] = flags_kind ? (none ? static_cast<float>(kind - 250) : flag) : result;
      return true;
    });
    return written;
  }
  if ((kind >= 231 && kind <= 235) || (kind >= 236 && kind <= 241)) {
    if (!day)
      return 0;
    const bool gzzz = kind <= 235;
    const ZBDatedMap& history = gzzz ? GzzzHistory(market, code) : QsqbHistory(market, code);
    const ZBDayRecord& latest = gzzz ? GzzzLatest(market, code) : QsqbLatest(market, code);
    if (history.empty())
      return 0;
    const int nth = gzzz ? kind - 230 : kind - 235;
    int32_t latest_date = 0;
    const bool has_latest = ReadAt(latest, 0, &latest_date);
    DatedCursor cursor(history);
    for_bars([&](int64_t i, int32_t date) {
      const ZBDayRecord* r = cursor.Exact(date);
      // The history wins when it has the date; the single latest record only fills a date the
      // history lacks.
      if (r == nullptr && has_latest && latest_date == date)
        r = &latest;
      int32_t v = 0;
      if (r == nullptr || !ReadAt(*r, 4 * nth, &v) || v == kGzNoValue)
        return false;
      // Stored values are scaled by 10000, so 123456 is delivered as 12.3456.
      out[i] = AsFloat(v / 10000.0);
      return true;
    });
    return written;
  }
  if (kind == 164 || kind == 165) {
    if (!day)
      return 0;
    DatedCursor flow(MFlowByDay(market, code));
    for_bars([&](int64_t i, int32_t date) {
      const ZBDayRecord* r = flow.Exact(date);
      if (r == nullptr)
        return false;
      // Each bar owns nine floats, and index 0 is left untouched. Kind 164 fills 1 to 8 from the
      // doubles at bytes 16 to 72; kind 165 fills 1 from byte 120 and sets the rest to 0.
      float* rec = out + 9 * i;
      if (kind == 164) {
        for (int f = 0; f < 8; ++f) {
          double v = 0;
          if (!ReadAt(*r, 16 + 8 * f, &v))
            return false;
          rec[1 + f] = AsFloat(v);
        }
      } else {
        double v = 0;
        if (!ReadAt(*r, 120, &v))
          return false;
        rec[1] = AsFloat(v);
        std::fill(rec + 2, rec + 9, 0.0f);
      }
      return true;
    });
    return written;
  }
  if (kind == 200 || kind == 201 || kind == 202 || kind == 210 || kind == 211) {
    if (!day)
      return 0;
    if (kind == 202) {
      out[0] = 0;
      return 1;
    }
    for_bars([&](int64_t i, int32_t) {
      out[i] = 0;
      return true;
    });
    return written;
  }
  if (kind == 214 || kind == 215) {
    const ZBDatedMap& hcsw = Hcsw(market, code);
    if (!day || hcsw.empty())
      return 0;
    const int32_t first = hcsw.begin()->first;
    DatedCursor cursor(hcsw);
    for (int64_t i = 0; i < view.n; ++i) {
      const int32_t date = DateOf(view.bars[i]);
      // Bars before the first record are skipped, so LastOnOrBefore below has a record to return
      // and |it| can be dereferenced.
      if (date < first)
        continue;
      auto it = cursor.LastOnOrBefore(date);
      // An older record is not carried into today's bar; the loop ends there and leaves that bar
      // unwritten.
      if (date == today && it->first != today)
        break;
      int32_t v = 0;
      if (!ReadAt(it->second, kind == 214 ? 4 : 8, &v))
        continue;
      out[i] = static_cast<float>(v);
      ++written;
    }
    return written;
  }
  if (kind == 510 || kind == 511 || kind == 512) {
    if (!day)
      return 0;
    const ZBDatedMap& hold = ForeignHold(market, code);
    // Kind 512 answers with one flag for the whole request, not one per bar, so it returns 1.
    if (kind == 512) {
      out[0] = hold.empty() ? 0.0f : 1.0f;
      return 1;
    }
    DatedCursor cursor(hold);
    for_bars([&](int64_t i, int32_t date) {
      auto it = cursor.FirstOnOrAfter(date);
      if (kind == 510) {
        int32_t v = 0;
        if (it == hold.end() || !ReadAt(it->second, 8, &v))
          v = 0;
        out[i] = AsFloat(v / 10000.0);
      } else {
        int64_t v = 0;
        if (it == hold.end() || !ReadAt(it->second, 12, &v))
          v = 0;
        out[i] = static_cast<float>(v);
      }
      return true;
    });
    return written;
  }
  if (kind == 520 || kind == 521 || kind == 522) {
    if (!day)
      return 0;
    const ZBDatedMap& margin = MarginDelta(market, code);
    DatedCursor cursor(margin);
    for_bars([&](int64_t i, int32_t date) {
      if (kind == 522) {
        out[i] = margin.empty() ? 0.0f : 1.0f;
        return true;
      }
      int64_t v = 0;
      const ZBDayRecord* r = cursor.Exact(date);
      // A day without a record counts as 0 and is still written. Stored values are in hundredths,
      // so 12345 becomes 123.45.
      if (r == nullptr || !ReadAt(*r, kind == 520 ? 24 : 32, &v))
        v = 0;
      out[i] = AsFloat(static_cast<double>(v) / 100.0);
      return true;
    });
    return written;
  }
  if (kind == 530) {
    if (!day)
      return 0;
    DatedCursor flow(MFlowByDayEx(market, code));
    for_bars([&](int64_t i, int32_t date) {
      double v = 0;
      const ZBDayRecord* r = flow.Exact(date);
      // The value sits at the same offset as for kind 165 but in the other money-flow store, and a
      // bar without a record gets 0 here instead of being skipped.
      if (r == nullptr || !ReadAt(*r, 120, &v))
        v = 0;
      out[i] = AsFloat(v);
      return true;
    });
    return written;
  }
  // The insert succeeds only the first time a kind is seen, so repeated requests log one line
  // until ClearStores forgets the kinds.
  if (unserved_kinds_.insert(kind).second)
    fw::log::LogWarning("[ZBMgr][DataIO] request kind %d is not served; it delivers nothing",
                        static_cast<int>(kind));
  return 0;
}
