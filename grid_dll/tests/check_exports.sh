#!/usr/bin/env bash
# check_exports.sh <libgridkit.so>: the library's export table (nm -D) holds
# the grid control's names and its model interface, under the version
# GRIDKIT_1.0, and none of the grid classes it links in (the program's
# GridCtrl, CMFBase, ...) nor a definition of the window kit's.
set -euo pipefail
lib="$1"
defined="$(nm -D --defined-only "$lib" | c++filt)"
missing=0
for name in \
  "Gridkit::CGridCtrlUI::CGridCtrlUI()" \
  "Gridkit::CGridCtrlUI::~CGridCtrlUI()" \
  "Gridkit::CGridCtrlUI::CreateControl()" \
  "Gridkit::CGridCtrlUI::SetDataModel(Gridkit::GridListDataModel*)" \
  "Gridkit::CGridCtrlUI::GetDataModel()" \
  "Gridkit::CGridCtrlUI::SelectRow(int, int)" \
  "Gridkit::CGridCtrlUI::SeleteRowFocus(int, int)" \
  "Gridkit::CGridCtrlUI::SetCurRow(int)" \
  "Gridkit::CGridCtrlUI::GetCurRow()" \
  "Gridkit::CGridCtrlUI::GetRowUserData(int)" \
  "Gridkit::CGridCtrlUI::Invalidate()" \
  "Gridkit::CGridCtrlUI::ResetColumnOrdering()" \
  "Gridkit::CGridCtrlUI::SetDefaultSort(int, bool)" \
  "Gridkit::CGridCtrlUI::AddButton(" \
  "Gridkit::CGridCtrlUI::EnableSwapRow(bool)" \
  "Gridkit::CGridCtrlUI::EnableSwapColumn(bool)" \
  "Gridkit::CGridCtrlUI::EnableShowRecoverButton(bool)" \
  "Gridkit::CGridCtrlUI::SetHqTips(" \
  "Gridkit::CGridCtrlUI::RemoveRow(int)" \
  "Gridkit::CGridCtrlUI::OnMainFrameMiniMaxChanged(int&)" \
  "Gridkit::CGridCtrlUI::ProcessMsg(unsigned int, unsigned long, long)" \
  "Gridkit::CGridCtrlUI::DoInit()" \
  "Gridkit::CGridCtrlUI::DoEvent(DuiLib::TEventUI&)" \
  "Gridkit::CGridCtrlUI::DoPaint(" \
  "Gridkit::CGridCtrlUI::SetPos(RECT, bool)" \
  "Gridkit::CGridCtrlUI::SetAttribute(" \
  "Gridkit::CGridCtrlUI::OnEventVKReturn(" "Gridkit::CGridCtrlUI::OnEventDBClick(" \
  "Gridkit::CGridCtrlUI::OnEventVKF1(" "Gridkit::CGridCtrlUI::OnEventVKF10(" \
  "Gridkit::CGridCtrlUI::OnEventRightClick(" "Gridkit::CGridCtrlUI::OnEventSelect(" \
  "Gridkit::CGridCtrlUI::OnEventClickTab(" "Gridkit::CGridCtrlUI::OnEventSwapRow(" \
  "Gridkit::CGridCtrlUI::OnEventVKInsert(" "Gridkit::CGridCtrlUI::OnEventVKDelete(" \
  "Gridkit::CGridCtrlUI::OnNotifyThis(void*)" \
  "vtable for Gridkit::CGridCtrlUI" \
  "Gridkit::GridListDataModel::GridListDataModel()" \
  "Gridkit::GridListDataModel::NotifyViews(int, int)" \
  "vtable for Gridkit::GridListDataModel" \
  "Gridkit::ClassTest::ClassTest()" \
  "Gridkit::ClassTest::~ClassTest()" \
  "Gridkit::ClassTest::operator=(Gridkit::ClassTest const&)" \
  "Gridkit::ClassTest::Test()"; do
  if ! grep -qF -- " $name" <<<"$defined"; then
    echo "gridkit exports: missing $name"
    missing=1
  fi
done
# Every defined name is the library's own and carries its version.
foreign="$(grep -v " A GRIDKIT_1.0" <<<"$defined" | grep -vE " (Gridkit::(CGridCtrlUI|GridListDataModel|ClassTest)::|(vtable|typeinfo|typeinfo name) for Gridkit::)" || true)"
if [ -n "$foreign" ]; then
  echo "gridkit exports: names that are not the library's own:"
  echo "$foreign" | head -n 20
  missing=1
fi
unversioned="$(grep -v " A GRIDKIT_1.0" <<<"$defined" | grep -v "@@GRIDKIT_1.0" || true)"
if [ -n "$unversioned" ]; then
  echo "gridkit exports: names without the version GRIDKIT_1.0:"
  echo "$unversioned" | head -n 20
  missing=1
fi
[ "$missing" -eq 0 ] || exit 1
echo "gridkit exports: $(wc -l <<<"$defined") names, all the library's own"
