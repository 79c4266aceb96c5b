#pragma once

#include <wx/app.h>

class BrindleApp : public wxApp {
public:
    bool OnInit() override;
};
