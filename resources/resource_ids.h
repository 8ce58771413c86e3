/* Identifiers of the configuration dialog and its controls, shared by the resource script
   and the dialog procedure, so plain defines only. The dialog's own id is the library's. */
#pragma once

#include "scrnsave/configure_dialog_id.h"

#define IDC_WIREFRAME 1004
#define IDC_ADDEDGES 1005
#define IDC_ABOUT 1006
#define IDC_EDGEWIDTH 1008
#define IDC_EDGEWIDTH_SPIN 1011
#define IDC_OBJROTX 1012
#define IDC_OBJROTY 1013
#define IDC_OBJROTZ 1014
#define IDC_BACKFACECULLING 1015
#define IDC_RENDERTOBITMAP 1016
#define IDC_DELAY 1018
#define IDC_DELAY_SPIN 1019
#define IDC_COUNT 1020
#define IDC_COUNT_SPIN 1021
