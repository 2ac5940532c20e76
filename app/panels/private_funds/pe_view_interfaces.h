// The interfaces between the private-fund page and its views: what the page
// asks of a list view (the follow changes made elsewhere) and what the
// application shell asks of the page and its followed view. They stand
// apart from the page so that a view implements them without the page's
// header, and the page reaches its views only through them.
#ifndef APP_PANELS_PRIVATE_FUNDS_PE_VIEW_INTERFACES_H_
#define APP_PANELS_PRIVATE_FUNDS_PE_VIEW_INTERFACES_H_

#include "app/panels/private_funds/follow_mirror.h"

// What the page asks of a list view: the follow changes made elsewhere
// that it shows when it is next visible.
class PeFollowView {
 public:
  virtual ~PeFollowView() = default;
  private_funds::FollowMirror& pending_follows() { return pending_; }
  // The followed view's lists are stale (1 stocks, 2 funds).
  virtual void MarkStale(int) {}

 private:
  private_funds::FollowMirror pending_;
};

// What the application shell asks of the page and its followed view: show
// the followed funds with only the new moves.
class IMarketHushenSmHeroListPanelHandler {
 public:
  virtual ~IMarketHushenSmHeroListPanelHandler() = default;
  virtual void ShowNewFollowedFunds(int) = 0;
};

#endif  // APP_PANELS_PRIVATE_FUNDS_PE_VIEW_INTERFACES_H_
