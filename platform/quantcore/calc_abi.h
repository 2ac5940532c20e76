// Records and function types shared by the calc kernel, the formula plug-in
// `ExtCalc` (which the kernel loads from its plug-in folder) and the
// indicator manager (the formula record, the parameter entry and the output
// descriptor that the kernel hands out).
//
// The records were laid out for a 32-bit build. Every non-pointer field keeps
// its byte offset and order; a pointer is 8 bytes here and sits at the offset
// where the 4-byte pointer sat, which the records have room for. Every record
// is packed (no alignment between fields) and the static_asserts below pin
// each size and offset, so a change shows at compile time on both sides.
//
// Conventions every side keeps:
// - A series is an array of `barCount` 4-byte floats, oldest bar first. An
//   element whose 32-bit word equals NO_VALUE has no value.
// - A handler receives one address per argument in descriptor order; a
//   position at or past `argc` is a left-out (null) argument.
// - Request counts are 32-bit, as `barCount` is: a host asked for N records
//   fills N records.
#ifndef PLATFORM_QUANTCORE_CALC_ABI_H_
#define PLATFORM_QUANTCORE_CALC_ABI_H_

#include <cstddef>
#include <cstdint>

extern "C" {

struct ICalcKernel;
struct ExternFuncDesc;

// The plug-in's no-value mark: four bytes 0xF8 (as a float about -4.0398e34).
// Filling an array with the byte 0xF8 fills it with NO_VALUE. It differs from
// the main program's 7654321.
inline constexpr uint32_t NO_VALUE = 0xF8F8F8F8u;

#pragma pack(push, 1)

// A 7-byte request bound, passed by value; always zero from the plug-in.
struct RequestMark {
  int32_t value;
  uint16_t part;
  uint8_t flag;
};

// One bar, 39 bytes, little-endian. `year`, `month` and `day` are compared
// as one 32-bit word where bars of two sources are matched by date.
struct BarRecord {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  float open;
  float high;
  float low;
  float close;
  float amount;
  int64_t volume;  // shares
  union {
    float settle;  // ordinary bars
    struct {       // index bars
      uint16_t advancing;
      uint16_t declining;
    };
  };
};

// The host data-request function: the kernel's, handed to the plug-in by
// RegisterExternCalc (the kernel's `quoteRequest` has the same shape).
// Arguments: security code (GBK, NUL-ended), its market, the request kind,
// the caller's destination buffer, its capacity in records or elements, two
// request marks (zero), the kernel's `requestFlag`, and the calling kernel,
// null, or a list of bar dates as the request kind says. Result: the number
// of records delivered; 0 or less (for the quote snapshot: -1) delivers
// nothing.
typedef int (*HostDataRequest)(const char* code,
                               uint16_t market,
                               uint16_t kind,
                               void* dest,
                               uint32_t count,
                               RequestMark from,
                               RequestMark to,
                               uint8_t flag,
                               void* kernel);

// A formula function: the kernel record, the output (`barCount` floats, a
// text buffer or a drawing record, by the output kind) and one address per
// argument. Series handlers return |out|; drawing handlers return null. A
// handler writes only the elements it computes.
//
// A drawing record (output kind "E") is an array of slot addresses, one per
// character of the descriptor's drawing slots, in that order; the kernel
// allocates each slot by its kind: "2" `barCount` floats, "0" one 4-byte
// value, "1" one 256-byte text, "B" `barCount` 256-byte texts. A null
// address is a slot the handler leaves alone. Texts per bar ("B" outputs
// and arguments) are `barCount` slots of 256 bytes.
typedef void* (*ExternFuncHandler)(ICalcKernel* kernel,
                                   void* out,
                                   void* const* args,
                                   uint32_t argc);

// The kernel's registration function: one descriptor and the 500-byte
// message buffer. Its result is not used.
typedef int (*ExternRegisterProc)(const ExternFuncDesc* desc, char* message);

// Payloads of the host data-request kinds the plug-in reads.

// One bar of money flow by order size (kinds 164 to 167), 36 bytes.
struct MoneyFlowRecord {
  uint32_t unused;
  float superIn;  // extra-large orders
  float superOut;
  float bigIn;  // large orders
  float bigOut;
  float midIn;  // medium orders
  float midOut;
  float smallIn;  // small orders
  float smallOut;
};

// The quote snapshot (kind 104), 261 bytes. Unsigned fields are converted
// to float as unsigned numbers.
struct QuoteSnapshot {
  uint16_t samples;         // 0
  float preClose;           // 2
  float open;               // 6
  float high;               // 10
  float low;                // 14
  float lastPrice;          // 18
  uint32_t totalVolume;     // 22
  uint32_t lastVolume;      // 26
  float amount;             // 30
  uint32_t innerVolume;     // 34: traded at the bid
  uint32_t outerVolume;     // 38: traded at the ask (active buying)
  float lastChange;         // 42
  uint8_t reserved46;       // 46
  float latestBid;          // 47
  float latestAsk;          // 51
  float bidPrice[10];       // 55: level k + 1 at k
  uint32_t bidVolume[10];   // 95
  float askPrice[10];       // 135
  uint32_t askVolume[10];   // 175
  uint32_t flags;           // 215: the low two bits are the trade direction
  uint8_t reserved219[42];  // 219
};

// The base and finance record (kind 105), 223 bytes.
struct BaseFinanceRecord {
  uint8_t reserved0[31];
  int16_t tradingUnit;     // 31: shares in one trading unit
  int32_t ratioVolume;     // 33: reference volume of the volume ratio
  uint8_t reserved37[20];  // 37
  uint16_t sideFlag;       // 57: long/short side
  float sideBalance;       // 59
  float sideStop;          // 63
  float sideTarget;        // 67
  float floatShares;       // 71
  int32_t listingDate;     // 75
  uint8_t reserved79[4];   // 79
  float totalShares;       // 83
  uint8_t reserved87[12];  // 87
  float items[31];         // 99 to 219: finance items, 4 bytes each
};

// Share capital of one bar (kinds 103 and 820), 8 bytes.
struct CapitalRecord {
  float totalShares;
  float floatShares;
};

// The elapsed-minutes record (kind 130), 4 bytes.
struct MinutesRecord {
  int16_t minutes;
  uint16_t reserved;
};

#pragma pack(pop)

// One price of a chip list (kind 400): host-owned, naturally aligned, a
// doubly linked ring ordered by rising price.
struct ChipNode {
  ChipNode* next;
  ChipNode* prev;
  double price;
  double unused;
  double cumulative;  // volume from the lowest price up to this one
};

// The chip list of one bar; the host fills one pointer per bar (or null).
struct ChipList {
  ChipNode* head;
  uint64_t count;
};

// The kernel's order entry (`orderCallback`): the value at byte 588, the
// five 40-byte blocks, the formula argument, the code, the market, the
// order kind, the result series, the count, two request marks, a number and
// the value at byte 840.
typedef int (*CalcOrderCallback)(int32_t value588,
                                 void* block0,
                                 void* block1,
                                 void* block2,
                                 void* block3,
                                 void* block4,
                                 void* argument,
                                 const char* code,
                                 uint16_t market,
                                 uint16_t kind,
                                 void* result,
                                 uint32_t count,
                                 RequestMark from,
                                 RequestMark to,
                                 int32_t number,
                                 int32_t value840);

// Local wall-clock time as the host sees it.
struct CalcLocalTime {
  int32_t year;
  int32_t month;    // 1-12
  int32_t day;      // 1-31
  int32_t hour;     // 0-23
  int32_t minute;   // 0-59
  int32_t second;   // 0-59
  int32_t weekday;  // 0 Sunday .. 6 Saturday
  int32_t millisecond;
};

// Services the host offers the plug-in (an extension of the record: the
// pointer at byte 1096 of ICalcKernel). Any member may be null. Without the
// block (or without `local_clock`) the plug-in reads the real local clock and
// shows no message box. |context| is passed back to every call.
struct CalcHostServices {
  uint32_t size;  // sizeof(CalcHostServices), so the block can grow
  void* context;
  // One log line (GBK text without line end); level -1 debug, 0 info,
  // 1 warning, 2 error.
  void (*log)(void* context, int32_t level, const char* text);
  // A message box with |text| and |caption| (GBK); returns the button chosen.
  int32_t (*message_box)(void* context, const char* text, const char* caption);
  // Fills |now| with the local time.
  void (*local_clock)(void* context, CalcLocalTime* now);
};

#pragma pack(push, 1)

// The kernel's state as the plug-in reads it, at fixed byte offsets. The
// kernel owns it; the plug-in writes into it only where a function says so
// (`afterHoursFlag`). Bytes not named here belong to the kernel.
struct ICalcKernel {
  uint8_t reserved0[9];
  uint16_t market;      // 9: market number of the security
  char code[10];        // 11: security code, GBK, NUL-ended
  uint16_t period;      // 21: period code of the bars (kPeriod* below)
  int32_t barCount;     // 23
  uint8_t requestFlag;  // 27: passed unchanged with every host request
  uint8_t reserved28[14];
  char homeDir[512];             // 42: installation folder, NUL-ended
  int32_t currentBar;            // 554: the bar to compute when computeAll is zero
  HostDataRequest quoteRequest;  // 558: used for the quote snapshot (kind 104)
  uint8_t reserved566[2];
  BarRecord* bars;  // 568: barCount bars, oldest first
  uint8_t reserved576[12];
  int32_t orderValue588;            // 588: first value handed to the order entry
  char orderBlocks[5][40];          // 592, 632, 672, 712, 752
  CalcOrderCallback orderCallback;  // 792: the kernel's order entry, or null
  uint8_t reserved800[40];
  int32_t orderValue840;  // 840: last value handed to the order entry
  // 844 to 859: a whole-bars call in stretches (a handler whose descriptor
  // says kCallFormStretches): the call computes only the bars [stretchFrom,
  // stretchTo) of its whole-bars result, the earlier ones being those of the
  // earlier stretches of the same call, which the kernel made in bar order
  // with the same |stretchState|. stretchTo 0 is a plain call.
  int32_t stretchFrom;  // 844
  int32_t stretchTo;    // 848
  // 852: kCalcStretchStateSize bytes the handler keeps its loop's state in
  // from one stretch to the next; zero before the first stretch.
  void* stretchState;
  // 860: 1 for a difference chain (a handler whose descriptor says
  // kCallFormDifferenceChain), 2 for a window pair (kCallFormWithMean), else
  // 0.
  uint8_t chainCall;
  uint8_t reserved861[111];
  uint8_t afterHoursFlag;  // 972
  uint8_t reserved973[79];
  char kernelName[40];       // 1052: unique name, key of the environment map
  uint16_t firstVisibleBar;  // 1092: first bar visible on the main chart
  uint8_t computeAll;        // 1094: non-zero every bar, zero only currentBar
  uint8_t reserved1095;
  const CalcHostServices* hostServices;  // 1096: null when the host offers none
};

// One formula function as the plug-in describes it, 1720 bytes. Texts are
// GBK, NUL-terminated and zero-filled to the end of their field. The table
// ends at the first record whose category is empty.
struct ExternFuncDesc {
  char category[100];         // 0
  char name[100];             // 100: as formulas write it
  char displayName[255];      // 200
  char argKinds[52];          // 455: output kind, then one per argument
  ExternFuncHandler handler;  // 507 (unaligned)
  char helpText[1020];        // 515: CR LF line breaks
  uint8_t classByte;          // 1535: 0, 1 or 2; information for the kernel
  char drawingSlots[51];      // 1536: kind per slot of a drawing record
  uint8_t drawing;            // 1587: 1 for the drawing functions
  uint8_t fewestArgs;         // 1588: optional arguments: the fewest a call gives
  uint8_t mostArgs;           // 1589: ... and the most (0 and 0: all required)
  uint8_t callForm;           // 1590: kCallForm* bits, how the kernel may call it
  uint8_t reserved[129];      // 1591: zero
};

// A formula of the kernel's catalogue as the root formula interface hands it
// out, 1155 bytes. The records of one kind lie one after another.
struct CalcFormulaRecord {
  uint16_t kind;             // 0: 0 for the indicator formulas
  char name[155];            // 2: GBK, NUL-ended
  uint32_t flags;            // 157: bit 0 main-chart formula; 0x20, 0x40, 0x80
  uint8_t reserved161[980];  // 161: the kernel's
  uint32_t id;               // 1141: the formula id for Bind
  const char* description;   // 1145: GBK explanation text, never null
  uint8_t reserved1153[2];   // 1153
};

// One parameter of a bound formula, 310 bytes. |value| may be written
// between Bind and Calc; Calc keeps it within [minValue, maxValue].
struct CalcParamEntry {
  char name[32];            // 0: GBK, NUL-ended
  uint8_t reserved32[262];  // 32
  float minValue;           // 294
  float maxValue;           // 298
  float defaultValue;       // 302
  float value;              // 306
};

// One output of a calculated formula, 758 bytes (GetOutputs returns an array
// of them). A plain output (kind "0" or "2") is a line with a style; a
// drawing directive (|directive| non-zero) names a drawing command whose
// parameter series are |params|.
struct CalcOutputDesc {
  char kind;                 // 0: '0' constant, '2' series, 'E' directive record
  char name[126];            // 1: GBK, shown in the pane title
  uint8_t directive;         // 127: non-zero for a drawing directive
  char directiveName[101];   // 128: e.g. "STICKLINE"
  uint8_t ownColor;          // 229: non-zero when |color| is set
  uint8_t reserved230[49];   // 230
  uint32_t color;            // 279: GDI colour 0x00BBGGRR
  int32_t style;             // 283: kLineStyle* below
  int32_t width;             // 287: line width in pixels
  uint8_t reserved291[188];  // 291
  char subKind;              // 479: kind of an 'E' value: '0' or '2'
  uint8_t reserved480[50];   // 480
  union {
    float constant;  // kind '0'
    float* series;   // kind '2' and 'E': barCount floats
  } value;           // 530: zero means no value (a kind '0' output always
                     // has its constant, 0 included)
  // 538: the directive's parameters in slot order (538, 546, 554, 562, 570
  // are parameters 1 to 5); for kind 'E' parameter 1 is also |value|.
  // A null entry ends the list.
  void* params[24];
  uint8_t reserved730[4];   // 730
  uint32_t groupId;         // 734: consecutive outputs with one id are one drawing
  uint8_t reserved738[20];  // 738
};

#pragma pack(pop)

// The kernel's data provider (RegisterDataIO): the shape of the host
// data-request function, so the plug-in's requests and the kernel's own go
// to one function. |context| is the calling kernel's record, or for the
// kinds 103 and 820 the list of bar dates (one uint32 yyyymmdd per bar,
// |count| of them), or null (kind 104 through `quoteRequest`).
typedef HostDataRequest CalcDataProvider;

// The kernel's message handler (SetMsgHandle): three 32-bit arguments.
typedef int32_t (*CalcMsgHandler)(int32_t code, int32_t wparam, int32_t lparam);

// The plug-in's two exports.
// Hands every descriptor to |reg| (when not null) and keeps |host|. Returns 0.
int RegisterExternCalc(ExternRegisterProc reg, HostDataRequest host);
// Creates (type 1), deletes (type 2) or passes an event (any other type) to
// the environment of |kernel|, or of every kernel when |kernel| is null.
// Returns 0.
int NotifyDelICalcKernel(ICalcKernel* kernel, int type, int a, int b);

typedef int (*RegisterExternCalcFn)(ExternRegisterProc reg, HostDataRequest host);
typedef int (*NotifyDelICalcKernelFn)(ICalcKernel* kernel, int type, int a, int b);

}  // extern "C"

// Period codes of `ICalcKernel::period`.
inline constexpr uint16_t kPeriodMin5 = 0;
inline constexpr uint16_t kPeriodMin15 = 1;
inline constexpr uint16_t kPeriodMin30 = 2;
inline constexpr uint16_t kPeriodMin60 = 3;
inline constexpr uint16_t kPeriodDay = 4;
inline constexpr uint16_t kPeriodWeek = 5;
inline constexpr uint16_t kPeriodMonth = 6;
inline constexpr uint16_t kPeriodMin1 = 7;
inline constexpr uint16_t kPeriodMultiMin = 8;
inline constexpr uint16_t kPeriodMultiDay = 9;
inline constexpr uint16_t kPeriodQuarter = 10;
inline constexpr uint16_t kPeriodYear = 11;
inline constexpr uint16_t kPeriodIntraday = 21;
inline constexpr uint16_t kPeriodTicks = 100;

// Notification types and the kernel event the plug-in reacts to.
inline constexpr int kNotifyCreate = 1;
inline constexpr int kNotifyDelete = 2;
inline constexpr int kEventBarsChanged = 84;

// Bits of ExternFuncDesc::callForm (0: the plain call only; every call
// finds its output filled with NO_VALUE).
// - kCallFormStretches: the whole-bars call may also be made in stretches
//   (ICalcKernel::stretchFrom), when every argument holds all its bars; a
//   stretch writes every bar of its own and no other bar of the output:
//   what the whole call writes there, NO_VALUE where the whole call leaves
//   the bar as the kernel filled it (the kernel fills nothing before a
//   stretch).
// - kCallFormLeadingInOrder: ... and also when the leading argument holds
//   values only up to the stretch's end: the handler reads (and may fill
//   forward) it at no bar after the last one of its stretch.
inline constexpr uint8_t kCallFormStretches = 0x2;
inline constexpr uint8_t kCallFormLeadingInOrder = 0x4;
// - kCallFormDifferenceChain: three whole-bars calls F(X, A), F(X, B) and
//   F(D, C) of the function, D being F(X, A) - F(X, B) with the kernel's
//   rule for an operator (NO_VALUE where either is NO_VALUE), may also be
//   made as one call with ICalcKernel::chainCall 1: the arguments are X, A,
//   B and C (each holding all its bars, none written), the output an array
//   of four float series F(X, A), F(X, B), D and F(D, C), the first two null
//   where nothing reads them. The call writes every bar of each series
//   given, the very bits of the three calls and the operator.
inline constexpr uint8_t kCallFormDifferenceChain = 0x8;
// - kCallFormWithMean: a whole-bars call F(X, M) and a call MA(X, M) of the
//   same X and M may also be made as one call with ICalcKernel::chainCall 2
//   when X holds no NO_VALUE after its first value: the arguments are X and
//   M (each holding all its bars, none written), the output an array of two
//   float series, MA's and F's. It is made in stretches (stretchFrom, as for
//   kCallFormStretches, also for a single one): a stretch writes every bar
//   of its own of both series (NO_VALUE where the calls leave a bar
//   unwritten), and may write later bars too; the very bits of the two
//   calls.
inline constexpr uint8_t kCallFormWithMean = 0x10;
// Bytes of ICalcKernel::stretchState.
inline constexpr size_t kCalcStretchStateSize = 128;

// Sizes the records' users rely on.
inline constexpr size_t kCalcMessageBufferSize = 500;
inline constexpr size_t kCalcTextSlotSize = 256;  // one bar of a "B" text series
inline constexpr size_t kQuoteSnapshotSize = 261;

// Log levels of CalcHostServices::log.
inline constexpr int32_t kCalcLogDebug = -1;
inline constexpr int32_t kCalcLogInfo = 0;
inline constexpr int32_t kCalcLogWarning = 1;
inline constexpr int32_t kCalcLogError = 2;

// The bytes of one slot of a drawing record over |bars| bars, by its kind:
// "0" one value, "1" one text, "B" a text per bar, "2" (and any other) a
// series.
inline constexpr size_t CalcSlotBytes(char kind, size_t bars) {
  return kind == '0'   ? sizeof(float)
         : kind == '1' ? kCalcTextSlotSize
         : kind == 'B' ? bars * kCalcTextSlotSize
                       : bars * sizeof(float);
}

static_assert(sizeof(RequestMark) == 7);
static_assert(sizeof(BarRecord) == 39);
static_assert(offsetof(BarRecord, open) == 7);
static_assert(offsetof(BarRecord, high) == 11);
static_assert(offsetof(BarRecord, low) == 15);
static_assert(offsetof(BarRecord, close) == 19);
static_assert(offsetof(BarRecord, amount) == 23);
static_assert(offsetof(BarRecord, volume) == 27);
static_assert(offsetof(BarRecord, settle) == 35);
static_assert(offsetof(BarRecord, advancing) == 35);
static_assert(offsetof(BarRecord, declining) == 37);

static_assert(sizeof(MoneyFlowRecord) == 36);
static_assert(offsetof(MoneyFlowRecord, superIn) == 4);
static_assert(offsetof(MoneyFlowRecord, smallOut) == 32);
static_assert(sizeof(QuoteSnapshot) == kQuoteSnapshotSize);
static_assert(offsetof(QuoteSnapshot, preClose) == 2);
static_assert(offsetof(QuoteSnapshot, lastPrice) == 18);
static_assert(offsetof(QuoteSnapshot, totalVolume) == 22);
static_assert(offsetof(QuoteSnapshot, amount) == 30);
static_assert(offsetof(QuoteSnapshot, outerVolume) == 38);
static_assert(offsetof(QuoteSnapshot, lastChange) == 42);
static_assert(offsetof(QuoteSnapshot, latestBid) == 47);
static_assert(offsetof(QuoteSnapshot, latestAsk) == 51);
static_assert(offsetof(QuoteSnapshot, bidPrice) == 55);
static_assert(offsetof(QuoteSnapshot, bidVolume) == 95);
static_assert(offsetof(QuoteSnapshot, askPrice) == 135);
static_assert(offsetof(QuoteSnapshot, askVolume) == 175);
static_assert(offsetof(QuoteSnapshot, flags) == 215);
static_assert(sizeof(BaseFinanceRecord) == 223);
static_assert(offsetof(BaseFinanceRecord, tradingUnit) == 31);
static_assert(offsetof(BaseFinanceRecord, ratioVolume) == 33);
static_assert(offsetof(BaseFinanceRecord, sideFlag) == 57);
static_assert(offsetof(BaseFinanceRecord, sideBalance) == 59);
static_assert(offsetof(BaseFinanceRecord, sideStop) == 63);
static_assert(offsetof(BaseFinanceRecord, sideTarget) == 67);
static_assert(offsetof(BaseFinanceRecord, floatShares) == 71);
static_assert(offsetof(BaseFinanceRecord, listingDate) == 75);
static_assert(offsetof(BaseFinanceRecord, totalShares) == 83);
static_assert(offsetof(BaseFinanceRecord, items) == 99);
static_assert(sizeof(CapitalRecord) == 8);
static_assert(sizeof(MinutesRecord) == 4);
static_assert(sizeof(ChipNode) == 40);
static_assert(offsetof(ChipNode, cumulative) == 32);
static_assert(sizeof(ChipList) == 16);

static_assert(sizeof(void*) == 8, "the records are laid out for 8-byte pointers");
static_assert(offsetof(ICalcKernel, market) == 9);
static_assert(offsetof(ICalcKernel, code) == 11);
static_assert(offsetof(ICalcKernel, period) == 21);
static_assert(offsetof(ICalcKernel, barCount) == 23);
static_assert(offsetof(ICalcKernel, requestFlag) == 27);
static_assert(offsetof(ICalcKernel, homeDir) == 42);
static_assert(sizeof(ICalcKernel::homeDir) == 512);
static_assert(offsetof(ICalcKernel, currentBar) == 554);
static_assert(offsetof(ICalcKernel, quoteRequest) == 558);
static_assert(offsetof(ICalcKernel, bars) == 568);
static_assert(offsetof(ICalcKernel, orderValue588) == 588);
static_assert(offsetof(ICalcKernel, orderBlocks) == 592);
static_assert(offsetof(ICalcKernel, orderCallback) == 792);
static_assert(offsetof(ICalcKernel, orderValue840) == 840);
static_assert(offsetof(ICalcKernel, stretchFrom) == 844);
static_assert(offsetof(ICalcKernel, stretchTo) == 848);
static_assert(offsetof(ICalcKernel, stretchState) == 852);
static_assert(offsetof(ICalcKernel, chainCall) == 860);
static_assert(offsetof(ICalcKernel, afterHoursFlag) == 972);
static_assert(offsetof(ICalcKernel, kernelName) == 1052);
static_assert(sizeof(ICalcKernel::kernelName) == 40);
static_assert(offsetof(ICalcKernel, firstVisibleBar) == 1092);
static_assert(offsetof(ICalcKernel, computeAll) == 1094);
static_assert(offsetof(ICalcKernel, hostServices) == 1096);
static_assert(sizeof(ICalcKernel) == 1104);

static_assert(sizeof(ExternFuncDesc) == 1720);
static_assert(offsetof(ExternFuncDesc, name) == 100);
static_assert(offsetof(ExternFuncDesc, displayName) == 200);
static_assert(offsetof(ExternFuncDesc, argKinds) == 455);
static_assert(offsetof(ExternFuncDesc, handler) == 507);
static_assert(offsetof(ExternFuncDesc, helpText) == 515);
static_assert(offsetof(ExternFuncDesc, classByte) == 1535);
static_assert(offsetof(ExternFuncDesc, drawingSlots) == 1536);
static_assert(offsetof(ExternFuncDesc, drawing) == 1587);
static_assert(offsetof(ExternFuncDesc, fewestArgs) == 1588);
static_assert(offsetof(ExternFuncDesc, mostArgs) == 1589);
static_assert(offsetof(ExternFuncDesc, callForm) == 1590);
static_assert(offsetof(ExternFuncDesc, reserved) == 1591);
static_assert(sizeof(ExternFuncDesc::reserved) == 129);

static_assert(offsetof(CalcHostServices, log) == 16);
static_assert(sizeof(CalcHostServices) == 40);
static_assert(sizeof(CalcLocalTime) == 32);

// Line styles of CalcOutputDesc::style, as the formula attributes set them.
inline constexpr int32_t kLineStyleLine = 0;
inline constexpr int32_t kLineStyleVolStick = 1;    // VOLSTICK
inline constexpr int32_t kLineStyleColorStick = 2;  // COLORSTICK: red above 0, cyan below
inline constexpr int32_t kLineStyleStick = 3;       // STICK
inline constexpr int32_t kLineStylePointDot = 8;    // POINTDOT
inline constexpr int32_t kLineStyleDotLine = 9;     // DOTLINE
inline constexpr int32_t kLineStyleNoDraw = 255;    // NODRAW

// Formula flags of CalcFormulaRecord::flags.
inline constexpr uint32_t kFormulaMainChart = 0x1;
// Room for directive parameters in CalcOutputDesc::params.
inline constexpr size_t kCalcOutputParamSlots = 24;

static_assert(sizeof(CalcFormulaRecord) == 1155);
static_assert(offsetof(CalcFormulaRecord, name) == 2);
static_assert(offsetof(CalcFormulaRecord, flags) == 157);
static_assert(offsetof(CalcFormulaRecord, id) == 1141);
static_assert(offsetof(CalcFormulaRecord, description) == 1145);
static_assert(sizeof(CalcParamEntry) == 310);
static_assert(offsetof(CalcParamEntry, value) == 306);
static_assert(sizeof(CalcOutputDesc) == 758);
static_assert(offsetof(CalcOutputDesc, name) == 1);
static_assert(offsetof(CalcOutputDesc, directive) == 127);
static_assert(offsetof(CalcOutputDesc, directiveName) == 128);
static_assert(offsetof(CalcOutputDesc, ownColor) == 229);
static_assert(offsetof(CalcOutputDesc, color) == 279);
static_assert(offsetof(CalcOutputDesc, style) == 283);
static_assert(offsetof(CalcOutputDesc, width) == 287);
static_assert(offsetof(CalcOutputDesc, subKind) == 479);
static_assert(offsetof(CalcOutputDesc, value) == 530);
static_assert(offsetof(CalcOutputDesc, params) == 538);
static_assert(offsetof(CalcOutputDesc, groupId) == 734);

#endif  // PLATFORM_QUANTCORE_CALC_ABI_H_
