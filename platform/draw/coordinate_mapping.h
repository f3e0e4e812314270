#pragma once
// Mapping modes: logical units to device pixels through window and viewport origins and
// extents. The fixed modes (MM_TEXT, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH,
// MM_TWIPS; all but MM_TEXT with y growing upwards) take their scale from the device's
// resolution; MM_ISOTROPIC keeps one unit equally long on both axes by narrowing the viewport
// extent; MM_ANISOTROPIC takes the extents as given. Extents change only in those two modes.
#include "platform/draw/gdi_records.h"

namespace platform {

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous);
BOOL GetWindowOrgEx(HDC hdc, POINT* origin);
BOOL GetWindowExtEx(HDC hdc, SIZE* extent);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);
BOOL GetViewportExtEx(HDC hdc, SIZE* extent);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

}  // namespace platform
