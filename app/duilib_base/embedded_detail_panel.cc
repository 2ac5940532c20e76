/*
 * Keeps one process-wide maker and forwards each request for a page to it, or gives null without a
 * maker or container.
 */
#include "app/duilib_base/embedded_detail_panel.h"

#include <utility>

namespace duilib_base {

namespace {

// Function-local, so an installation from another file's static initialiser finds it constructed.
EmbeddedDetailMaker& Maker() {
  static EmbeddedDetailMaker maker;
  return maker;
}

}  // namespace

void SetEmbeddedDetailMaker(EmbeddedDetailMaker maker) {
  Maker() = std::move(maker);
}

std::unique_ptr<IEmbeddedDetailPanel> MakeEmbeddedDetail(
    EmbeddedDetailKind kind,
    DuiLib::CContainerUI* container,
    PanelBase* owner,
    single_detail_interface::ISingleDetailHolder* holder) {
  if (!Maker() || !container)
    return nullptr;
  return Maker()(kind, container, owner, holder);
}

}  // namespace duilib_base
