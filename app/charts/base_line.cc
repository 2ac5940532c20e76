#include "app/charts/base_line.h"

#include "base/log.h"
#include "platform/gfx/paint.h"

bool g_bShowCross = false;

CBaseLine::CBaseLine() : RECT{0, 0, 0, 0} {}

CBaseLine::~CBaseLine() = default;

void CBaseLine::SetChartInfoListener(IChartInfoChangedInterface* listener) {
  m_pPeriodListener = listener;
}

void CBaseLine::OnVisibleChanged(bool visible) {}

void CBaseLine::OnVisible(bool visible) {
  if (visible == m_bVisible)
    return;
  fw::log::LogInfo("CBaseLine::OnVisible, visible changed %d", visible ? 1 : 0);
  m_bVisible = visible;
  OnVisibleChanged(visible);
  if (visible)
    OnConnect();
  else
    OnDisConnect();
}

void CBaseLine::ReConnect() {
  fw::log::LogInfo("CBaseLine::ReConnect,");
  OnDisConnect();
  OnConnect();
}

bool CBaseLine::IsChartVisible() {
  return m_bVisible;
}

void CBaseLine::SetVisibleFlag(bool visible) {
  m_bVisible = visible;
}

bool CBaseLine::IsDblClickCross() {
  return m_bDblClickCross;
}

void CBaseLine::SetDblClickCross(bool on) {
  m_bDblClickCross = on;
}

void CBaseLine::Invalidate() {
  const RECT& rc = *this;
  ::InvalidateRect(m_hWnd, &rc, FALSE);
}
