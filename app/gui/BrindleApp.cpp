#include "app/gui/BrindleApp.h"

#include "app/gui/BrindleFrame.h"

#include <wx/icon.h>
#include <wx/image.h>

// Windows takes the icon from the executable's resources; elsewhere it is compiled in.
#ifndef __WXMSW__
#include "app/gui/aaaa.xpm"
#endif

bool BrindleApp::OnInit() {
    wxInitAllImageHandlers();
    BrindleFrame* frame = new BrindleFrame(nullptr, -1);
    frame->SetIcon(wxICON(aaaa));
    frame->Show();
    SetTopWindow(frame);
    return true;
}
