#include "gui/GuiTestSupport.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace {

// Outside wxTEST_DIALOG no dialog may appear: it fails the test and is cancelled.
class RefuseDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        const wxMessageDialog* box = dynamic_cast<const wxMessageDialog*>(dialog);
        ADD_FAILURE() << "unexpected dialog \"" << utf8(dialog->GetTitle()) << "\""
                      << (box != nullptr ? " saying \"" + utf8(box->GetMessage()) + "\"" : std::string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// The toolkit's own assertions would open a dialog.
void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    ADD_FAILURE_AT(utf8(file).c_str(), line)
        << "toolkit assertion " << utf8(condition) << " in " << utf8(function) << ": " << utf8(message);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "the toolkit could not start; the tests need a display\n");
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    int result = 1;
    if (wxTheApp->CallOnInit()) {
        RefuseDialogs refuseDialogs;
        refuseDialogs.Register();
        result = RUN_ALL_TESTS();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return result;
}
