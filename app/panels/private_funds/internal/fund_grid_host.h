// The fund grid's host control as the server-paged fund views use it: its
// place, its top row, its model and what its notifications say. Each
// reader gives -1, null or kOther without a grid.

#ifndef APP_PANELS_PRIVATE_FUNDS_INTERNAL_FUND_GRID_HOST_H_
#define APP_PANELS_PRIVATE_FUNDS_INTERNAL_FUND_GRID_HOST_H_

class CGridCtrlUI;
class GridModelPeSmlj;

namespace private_funds {

// Gives the grid the host's place (the host tells its grid only after the
// size event) and returns the grid's visible rows.
int FitGridToHost(CGridCtrlUI* host);
// The grid's top row.
int GridTopRow(CGridCtrlUI* host);
// The grid's fund model.
GridModelPeSmlj* FundGridModel(CGridCtrlUI* host);

enum class GridNotice { kOther, kScroll, kSelect };
// What the notification |param| (a TNotifyUI) says when |host| sent it;
// for kSelect |*row| is the selected row.
GridNotice ReadGridNotice(void* param, CGridCtrlUI* host, int* row);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_INTERNAL_FUND_GRID_HOST_H_
