// Every handler of the formula-function table, one function per distinct
// handler: names that share a handler in the table share one function here.
//
// Each is an ExternFuncHandler: (kernel, out, args, argc). The families built
// so far are the bar fields, the moving averages and deviations, the
// reference, window and logic functions, the element-wise mathematical
// functions, the calendar and security types, texts and messages, drawing
// records, run and window tests, signal filters, rounding, statistics,
// zigzag and SAR; the handlers of the later families are stand-ins that
// write nothing and log once that the function is not available.
#ifndef CALC_PLUGIN_HANDLERS_H_
#define CALC_PLUGIN_HANDLERS_H_

#include <cstdint>

#include "platform/quantcore/calc_abi.h"

// clang-format off
// X(handler): handlers that compute.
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
  X(ZIG) X(PEAK) X(PEAKBARS) X(TROUGH) X(TROUGHBARS) X(SAR) X(SARTURN)

// S(handler): series handlers of the later families (stand-ins).
#define EXTCALC_LATER_SERIES_HANDLERS(S)                                                       \
  S(PHOPEN) S(PHHIGH) S(PHCLOSE) S(PHLOW) S(ASKPRICE) S(ASKVOL) S(BIDPRICE) S(BIDVOL) S(BUYVOL) \
  S(ADVANCE) S(DECLINE) S(GPJYVALUE) S(YUN_GUZHITONGDAO) S(YUN_HUOCHOUSANWEI_STATIC)           \
  S(YUN_HUOCHOUSANWEI_DYNAMIC) S(YUN_STAFF) S(YUN_CI) S(YUN_EMOTION) S(YUN_VORTELIAN)          \
  S(YUN_PRIVATEPLACEMENTCHANGE) S(YUN_GONGZHENZHUIZHANG) S(YUN_QIANGSHIQIBAO) S(L2_SUPERIN)    \
  S(L2_SUPEROUT) S(L2_BIGIN) S(L2_BIGOUT) S(L2_MIDIN) S(L2_MIDOUT) S(L2_SMALLIN)               \
  S(L2_SMALLOUT) S(SYS_SUPERIN) S(SYS_SUPEROUT) S(SYS_BIGIN) S(SYS_BIGOUT) S(SYS_MIDIN)        \
  S(SYS_MIDOUT) S(SYS_SMALLIN) S(SYS_SMALLOUT) S(ISYESTERDAY) S(TRADEDATE) S(STKINDI) S(COST)  \
  S(LWINNER) S(PWINNER) S(COSTEX) S(PPART) S(BHTRADEUNIT) S(INDEXA) S(INDEXADV) S(INDEXDEC)    \
  S(INDEXC) S(INDEXH) S(INDEXL) S(INDEXO) S(INDEXV) S(INDEXDPD) S(DPTZ1) S(DPTZ2) S(DPTZ3)     \
  S(DPTZ4) S(FINANCE) S(CAPITAL) S(CAPITALNOW) S(DYNAINFO) S(L2_BIDPRICE) S(L2_BIDVOLUME)      \
  S(L2_SELLPRICE) S(L2_SELLVOLUME) S(SELLSHORT) S(WINNER)

// D(handler): drawing handlers of the later families (stand-ins; drawing
// handlers return null). Every drawing handler is built.
#define EXTCALC_LATER_DRAWING_HANDLERS(D)

// clang-format on

namespace extcalc::fn {

#define EXTCALC_DECLARE_HANDLER(name) \
  void* name(ICalcKernel* kernel, void* out, void* const* args, uint32_t argc);
EXTCALC_BUILT_HANDLERS(EXTCALC_DECLARE_HANDLER)
EXTCALC_LATER_SERIES_HANDLERS(EXTCALC_DECLARE_HANDLER)
EXTCALC_LATER_DRAWING_HANDLERS(EXTCALC_DECLARE_HANDLER)
#undef EXTCALC_DECLARE_HANDLER

}  // namespace extcalc::fn

#endif  // CALC_PLUGIN_HANDLERS_H_
