// Every handler of the formula-function table, one function per distinct
// handler: names that share a handler in the table share one function here.
//
// Each is an ExternFuncHandler: (kernel, out, args, argc). The families built
// so far are the bar fields, the moving averages and deviations, the
// reference, window and logic functions and the element-wise mathematical
// functions; the handlers of the later families are stand-ins that write
// nothing and log once that the function is not available.
#ifndef CALC_PLUGIN_HANDLERS_H_
#define CALC_PLUGIN_HANDLERS_H_

#include <cstdint>

#include "platform/quantcore/calc_abi.h"

// clang-format off
// X(handler): handlers that compute.
#define EXTCALC_BUILT_HANDLERS(X)                                                                  \
  /* bar fields and chart state */                                                                 \
  X(OPEN)                                                                                          \
  X(HIGH)                                                                                          \
  X(LOW) X(CLOSE) X(Amount) X(VOL) X(SYS_CLEARP) X(VOLINSTK) X(ISUP) X(ISDOWN) X(ISEQUAL)          \
      X(BARPOS) X(DATACOUNT) X(TOTALBARSCOUNT) X(SYSPARAM) X(PERIOD) X(DATATYPE) X(ISBUYORDER)     \
          X(BARSTATUS) X(ISLASTBAR) /* moving averages and deviation */                            \
      X(SMA) X(MA) X(EMA) X(MEMA) X(EXPMEMA) X(DMA) X(WMA) X(XMA) X(DJRJ) X(Std)                   \
          X(AVEDEV) /* reference, window and logic */                                              \
      X(REF) X(SUM) X(SUMBARS) X(COUNT) X(HHV) X(LLV) X(HHVBARS) X(LLVBARS) X(BARSCOUNT)           \
          X(CURRBARSCOUNT) X(BARSLAST) X(BARSSINCE) X(BACKSET) X(CROSS) X(LONGCROSS) X(IFF) X(IFN) \
              X(MAX) X(MIN) X(SGN) X(REVERSE) /* element-wise mathematics */                       \
      X(SQRT) X(EXP) X(LOG) X(LOG10) X(ABS) X(ACOS) X(ASIN) X(ATAN) X(COS) X(COSH) X(SIN) X(SINH)  \
          X(TAN) X(TANH) X(POW) X(FMOD)

// S(handler): series handlers of the later families (stand-ins).
#define EXTCALC_LATER_SERIES_HANDLERS(S)                                                           \
  S(MESSAGEBOX)                                                                                    \
  S(PHOPEN)                                                                                        \
  S(PHHIGH) S(PHCLOSE) S(PHLOW) S(ASKPRICE) S(ASKVOL) S(BIDPRICE) S(BIDVOL) S(BUYVOL) S(           \
      VOLUNIT) S(ADVANCE) S(DECLINE) S(GPJYVALUE) S(YUN_GUZHITONGDAO) S(YUN_HUOCHOUSANWEI_STATIC)  \
      S(YUN_HUOCHOUSANWEI_DYNAMIC) S(YUN_STAFF) S(YUN_CI) S(YUN_EMOTION) S(YUN_VORTELIAN) S(       \
          YUN_PRIVATEPLACEMENTCHANGE) S(YUN_GONGZHENZHUIZHANG) S(YUN_QIANGSHIQIBAO) S(L2_SUPERIN)  \
          S(L2_SUPEROUT) S(L2_BIGIN) S(L2_BIGOUT) S(L2_MIDIN) S(L2_MIDOUT) S(L2_SMALLIN) S(        \
              L2_SMALLOUT) S(SYS_SUPERIN) S(SYS_SUPEROUT) S(SYS_BIGIN) S(SYS_BIGOUT) S(SYS_MIDIN)  \
              S(SYS_MIDOUT) S(SYS_SMALLIN) S(SYS_SMALLOUT) S(ISYESTERDAY) S(TRADEDATE)             \
                  S(TradeTime) S(DRAWNULL) S(REFDATE) S(FILTER) S(FILTERX) S(TFILTER) S(RANGE)     \
                      S(STKINDI) S(DATE) S(CURRENTDATE) S(CURTDDATE) S(TIME) S(YEAR) S(MONTH)      \
                          S(WEEKDAY) S(DAY) S(HOUR) S(MINUTE) S(FROMOPEN) S(STKTYPE) S(NUMTOSTR)   \
                              S(TOCONST) S(VAR2STR) S(VARCAT) S(UPNDAY) S(DOWNNDAY) S(NDAY)        \
                                  S(EXIST) S(EVERY) S(LAST) S(CEILING) S(FLOOR) S(INTPART)         \
                                      S(BETWEEN) S(DEVSQ) S(FORCAST) S(SLOPE) S(STD) S(STDP) S(    \
                                          VAR) S(VARP) S(COST) S(PEAK) S(PEAKBARS) S(SAR)          \
                                          S(SARTURN) S(TROUGH) S(TROUGHBARS) S(LWINNER) S(PWINNER) \
                                              S(COSTEX) S(PPART) S(ZIG) S(BHTRADEUNIT)             \
                                                  S(INDEXA) S(INDEXADV) S(INDEXDEC) S(INDEXC)      \
                                                      S(INDEXH) S(INDEXL) S(INDEXO) S(INDEXV) S(   \
                                                          INDEXDPD) S(DPTZ1) S(DPTZ2)              \
                                                          S(DPTZ3) S(DPTZ4) S(FINANCE) S(CAPITAL)  \
                                                              S(CAPITALNOW) S(DYNAINFO)            \
                                                                  S(L2_BIDPRICE) S(L2_BIDVOLUME)   \
                                                                      S(L2_SELLPRICE)              \
                                                                          S(L2_SELLVOLUME)         \
                                                                              S(SELLSHORT) S(RGB)  \
                                                                                  S(WINNER)

// D(handler): drawing handlers of the later families (stand-ins; drawing
// handlers return null).
#define EXTCALC_LATER_DRAWING_HANDLERS(D)                                                        \
  D(POLYLINE)                                                                                    \
  D(DRAWLINE) D(DRAWKLINE) D(DRAWNUMBER) D(DRAWNUMBER_FIX) D(DRAWTEXT) D(DRAWTEXTEX) D(DRAWBMP)  \
      D(DRAWGBK) D(DRAWGBKLAST) D(DRAWICON) D(DRAWTEXTABS) D(DRAWTEXTREL) D(FILLRGN) D(FILLBACK) \
          D(FILLALLBACK) D(PARTLINE) D(STICKLINE) D(DRAWSL) D(DRAWRECTREL) D(STICKLINE3D)        \
              D(STICKLINE3DEX) D(DRAWOX) D(STRIP) D(TIPTEXT) D(VERTLINE)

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
