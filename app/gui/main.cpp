#include "app/gui/BrindleApp.h"

wxIMPLEMENT_APP(BrindleApp);
