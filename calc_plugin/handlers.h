// Every handler of the formula-function table, one function per distinct
// handler: names that share a handler in the table share one function here.
//
// Each is an ExternFuncHandler: (kernel, out, args, argc). The families built
// so far are the bar fields, the moving averages and deviations, the
// reference, window and logic functions, the element-wise mathematical
// functions, the calendar and security types, texts and messages, drawing
// records, run and window tests, signal filters, rounding, statistics,
// zigzag and SAR, the host-data functions, the market-index series and
// market-day files, the chip distribution, finance and the dynamic quote,
// and the trading-day functions.
#ifndef CALC_PLUGIN_HANDLERS_H_
#define CALC_PLUGIN_HANDLERS_H_

#include <cstdint>

#include "platform/quantcore/calc_abi.h"

// clang-format off
// X(handler): every handler.
#define EXTCALC_BUILT_HANDLERS(X)                                                              \
  /* bar fields and chart state */                                                             \
  X(OPEN)                                                                                      \
  X(HIGH) X(LOW) X(CLOSE) X(Amount) X(VOL) X(SYS_CLEARP) X(VOLINSTK) X(ISUP) X(ISDOWN)         \
  X(ISEQUAL) X(BARPOS) X(DATACOUNT) X(TOTALBARSCOUNT) X(SYSPARAM) X(PERIOD) X(DATATYPE)        \
  X(ISBUYORDER) X(BARSTATUS) X(ISLASTBAR)                                                      \
  /* moving averages and deviation */                                                          \
  X(SMA) X(MA) X(EMA) X(MEMA) X(EXPMEMA) X(DMA) X(WMA) X(XMA) X(DJRJ) X(Std) X(AVEDEV)         \
  /* reference, window and logic */                                                            \
  X(REF) X(SUM) X(SUMBARS) X(COUNT) X(HHV) X(LLV) X(HHVBARS) X(LLVBARS) X(BARSCOUNT)           \
  X(CURRBARSCOUNT) X(BARSLAST) X(BARSSINCE) X(BACKSET) X(CROSS) X(LONGCROSS) X(IFF) X(IFN)     \
  X(MAX) X(MIN) X(SGN) X(REVERSE)                                                              \
  /* element-wise mathematics */                                                               \
  X(SQRT) X(EXP) X(LOG) X(LOG10) X(ABS) X(ACOS) X(ASIN) X(ATAN) X(COS) X(COSH) X(SIN) X(SINH)  \
  X(TAN) X(TANH) X(POW) X(FMOD)                                                                \
  /* calendar, clock and security type */                                                      \
  X(DATE) X(TIME) X(YEAR) X(MONTH) X(DAY) X(HOUR) X(MINUTE) X(WEEKDAY) X(CURRENTDATE)          \
  X(CURTDDATE) X(TradeTime) X(FROMOPEN) X(STKTYPE) X(VOLUNIT)                                  \
  /* text and message */                                                                       \
  X(MESSAGEBOX) X(NUMTOSTR) X(TOCONST) X(VAR2STR) X(VARCAT)                                    \
  /* drawing records, and the series outputs RGB and DRAWRECTREL */                            \
  X(POLYLINE) X(DRAWLINE) X(DRAWKLINE) X(DRAWNUMBER) X(DRAWNUMBER_FIX) X(DRAWTEXT)             \
  X(DRAWTEXTEX) X(DRAWBMP) X(DRAWGBK) X(DRAWGBKLAST) X(DRAWICON) X(DRAWTEXTABS)                \
  X(DRAWTEXTREL) X(FILLRGN) X(FILLBACK) X(FILLALLBACK) X(PARTLINE) X(STICKLINE) X(DRAWSL)      \
  X(STICKLINE3D) X(STICKLINE3DEX) X(DRAWOX) X(STRIP) X(TIPTEXT) X(VERTLINE) X(RGB)             \
  X(DRAWRECTREL)                                                                               \
  /* run, window and range tests */                                                            \
  X(UPNDAY) X(DOWNNDAY) X(NDAY) X(EVERY) X(LAST) X(EXIST) X(RANGE) X(BETWEEN)                  \
  /* signal filters, date reference, the empty value */                                        \
  X(FILTER) X(FILTERX) X(TFILTER) X(REFDATE) X(DRAWNULL)                                       \
  /* rounding */                                                                               \
  X(CEILING) X(FLOOR) X(INTPART)                                                               \
  /* window statistics and regression */                                                       \
  X(DEVSQ) X(STD) X(STDP) X(VAR) X(VARP) X(FORCAST) X(SLOPE)                                   \
  /* zigzag and turning points, parabolic stop and reverse */                                  \
  X(ZIG) X(PEAK) X(PEAKBARS) X(TROUGH) X(TROUGHBARS) X(SAR) X(SARTURN)                       \
  /* host data: cloud series, money flow, the snapshot's book, breadth */                      \
  X(GPJYVALUE) X(YUN_GUZHITONGDAO) X(YUN_HUOCHOUSANWEI_STATIC) X(YUN_HUOCHOUSANWEI_DYNAMIC)     \
  X(YUN_STAFF) X(YUN_CI) X(YUN_EMOTION) X(YUN_VORTELIAN) X(YUN_PRIVATEPLACEMENTCHANGE)          \
  X(YUN_GONGZHENZHUIZHANG) X(YUN_QIANGSHIQIBAO) X(L2_SUPERIN) X(L2_SUPEROUT) X(L2_BIGIN)        \
  X(L2_BIGOUT) X(L2_MIDIN) X(L2_MIDOUT) X(L2_SMALLIN) X(L2_SMALLOUT) X(SYS_SUPERIN)            \
  X(SYS_SUPEROUT) X(SYS_BIGIN) X(SYS_BIGOUT) X(SYS_MIDIN) X(SYS_MIDOUT) X(SYS_SMALLIN)         \
  X(SYS_SMALLOUT) X(ASKPRICE) X(ASKVOL) X(BIDPRICE) X(BIDVOL) X(BUYVOL) X(ADVANCE) X(DECLINE)  \
  X(STKINDI)                                                                                   \
  /* market-index series and market-day files */                                               \
  X(INDEXA) X(INDEXADV) X(INDEXDEC) X(INDEXC) X(INDEXH) X(INDEXL) X(INDEXO) X(INDEXV)          \
  X(INDEXDPD) X(DPTZ1) X(DPTZ2) X(DPTZ3) X(DPTZ4)                                              \
  /* chip distribution */                                                                      \
  X(WINNER) X(LWINNER) X(PWINNER) X(COSTEX) X(PPART) X(COST)                                   \
  /* finance, share capital and the dynamic quote */                                           \
  X(FINANCE) X(CAPITAL) X(CAPITALNOW) X(BHTRADEUNIT) X(DYNAINFO) X(L2_BIDPRICE)                \
  X(L2_BIDVOLUME) X(L2_SELLPRICE) X(L2_SELLVOLUME)                                             \
  /* trading-day flags, after-hours prices, the sell-short order */                            \
  X(ISYESTERDAY) X(TRADEDATE) X(PHOPEN) X(PHHIGH) X(PHCLOSE) X(PHLOW) X(SELLSHORT)

// clang-format on

namespace extcalc::fn {

#define EXTCALC_DECLARE_HANDLER(name) \
  void* name(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc);
EXTCALC_BUILT_HANDLERS(EXTCALC_DECLARE_HANDLER)
#undef EXTCALC_DECLARE_HANDLER

}  // namespace extcalc::fn

#endif  // CALC_PLUGIN_HANDLERS_H_
