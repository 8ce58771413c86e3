/* The id under which the screen saver library looks for the module's configuration dialog;
   a plain define, so that the resource script can read it too. */
#pragma once

#define DLG_SCRNSAVECONFIGURE 2003
