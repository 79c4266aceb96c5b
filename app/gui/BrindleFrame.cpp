#include "app/gui/BrindleFrame.h"

#include "app/ConversionRun.h"
#include "app/Messages.h"
#include "core/ZorString.h"

#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

const long BrindleFrame::ID_TEXTCTRL1 = wxNewId();
const long BrindleFrame::ID_TEXTCTRL2 = wxNewId();
const long BrindleFrame::ID_BUTTON1 = wxNewId();
const long BrindleFrame::ID_BUTTON2 = wxNewId();
const long BrindleFrame::ID_BUTTON3 = wxNewId();
const long BrindleFrame::ID_CHOICE1 = wxNewId();
const long BrindleFrame::ID_CHECKBOX1 = wxNewId();
const long BrindleFrame::ID_BUTTON4 = wxNewId();
const long BrindleFrame::ID_STATICTEXT1 = wxNewId();

wxBEGIN_EVENT_TABLE(BrindleFrame, wxFrame)
wxEND_EVENT_TABLE()

namespace {

// Paths travel as UTF-8 from the window to the conversion, so every name survives.
std::string toUtf8(const wxString& text) { return text.utf8_string(); }

void showMessage(const wxString& message, const wxString& caption) {
    wxMessageBox(message, caption, wxOK | wxCENTRE, nullptr);
}

// The fields keep a path as their label, so an "&" survives the round trip; they show
// that label as their text.
void showPath(wxTextCtrl& field, const wxString& path) {
    field.SetLabelText(path);
    field.ChangeValue(field.GetLabel());
}

std::string pathIn(const wxTextCtrl& field) { return toUtf8(field.GetLabelText()); }

InputFormat formatOf(const wxChoice& choice) { return static_cast<InputFormat>(choice.GetSelection()); }

wxFont labelFont() {
    return wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

// The window as drawn for Windows' default metrics, where it stays exactly so; elsewhere
// fitToTheme starts from it. A default size is the toolkit's best size.
namespace drawn {
const wxSize kClientSize(640, 151);
const wxRect kInputFileText(24, 16, 480, 21);
const wxRect kOutputDirText(24, 56, 480, 21);
const wxRect kNewButton(wxPoint(24, 96), wxDefaultSize);
const wxRect kInputFileButton(520, 16, 96, 23);
const wxRect kOutputDirButton(wxPoint(520, 56), wxDefaultSize);
const wxRect kFormatChoice(288, 96, 88, 21);
const wxRect kMaterialCheckBox(392, 96, 160, 13);
const wxRect kConvertButton(wxPoint(112, 96), wxDefaultSize);
const wxRect kFormatLabel(wxPoint(200, 96), wxDefaultSize);
}  // namespace drawn

// A field that shows a path. On GTK its best size is the one GTK prefers: wxGTK adds the
// offsets of the text inside the field's present height, so the best height would grow
// with every layout.
class PathField : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;

#ifdef __WXGTK3__
protected:
    wxSize DoGetBestSize() const override { return GTKGetPreferredSize(m_widget); }
#endif
};

// One file dropped on the window while an input is wanted counts as chosen in the dialog.
class InputFileDropTarget : public wxFileDropTarget {
public:
    InputFileDropTarget(std::function<bool()> wanted, std::function<void(const wxString&)> take)
        : wanted(std::move(wanted)), take(std::move(take)) {}

    // A copy at most: a move would let the source delete the user's file.
    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return wanted() ? wxDragCopy : wxDragNone; }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override {
        return wxFileDropTarget::OnData(x, y, wxDragCopy);
    }
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        // The dialog offers existing files only, never a directory.
        if (!wanted() || files.size() != 1 || !wxFileName::FileExists(files[0])) return false;
        take(files[0]);
        return true;
    }

private:
    std::function<bool()> wanted;
    std::function<void(const wxString&)> take;
};

}  // namespace

BrindleFrame::BrindleFrame(wxWindow* parent, wxWindowID id)
    : wxFrame(parent, id, _("Zor collision converter"), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX, "id") {
    SetClientSize(drawn::kClientSize);
    InputFileText = new PathField(this, ID_TEXTCTRL1, wxEmptyString, drawn::kInputFileText.GetPosition(),
                                   drawn::kInputFileText.GetSize(), 0, wxDefaultValidator, "ID_TEXTCTRL1");
    InputFileText->Disable();
    OutputDirText = new PathField(this, ID_TEXTCTRL2, wxEmptyString, drawn::kOutputDirText.GetPosition(),
                                   drawn::kOutputDirText.GetSize(), 0, wxDefaultValidator, "ID_TEXTCTRL2");
    OutputDirText->Disable();
    NewButton = new wxButton(this, ID_BUTTON1, _("new"), drawn::kNewButton.GetPosition(),
                             drawn::kNewButton.GetSize(), 0, wxDefaultValidator, "ID_BUTTON1");
    NewButton->Disable();
    InputFileButton = new wxButton(this, ID_BUTTON2, _("input file"), drawn::kInputFileButton.GetPosition(),
                                   drawn::kInputFileButton.GetSize(), 0, wxDefaultValidator, "ID_BUTTON2");
    OutputDirButton = new wxButton(this, ID_BUTTON3, _("output directory"), drawn::kOutputDirButton.GetPosition(),
                                   drawn::kOutputDirButton.GetSize(), 0, wxDefaultValidator, "ID_BUTTON3");
    OutputDirButton->Disable();
    FormatChoice = new wxChoice(this, ID_CHOICE1, drawn::kFormatChoice.GetPosition(), drawn::kFormatChoice.GetSize(),
                                0, nullptr, 0, wxDefaultValidator, "ID_CHOICE1");
    for (unsigned i = 0; i < kWindowFormatCount; ++i) {
        const int index = FormatChoice->Append(wxGetTranslation(formatInfo(static_cast<InputFormat>(i)).label));
        if (static_cast<InputFormat>(i) == InputFormat::gta) FormatChoice->SetSelection(index);
    }
    MaterialCheckBox = new wxCheckBox(this, ID_CHECKBOX1, _("material convertion"),
                                      drawn::kMaterialCheckBox.GetPosition(), drawn::kMaterialCheckBox.GetSize(), 0,
                                      wxDefaultValidator, "ID_CHECKBOX1");
    MaterialCheckBox->SetValue(false);
    MaterialCheckBox->SetFont(labelFont());
    ConvertButton = new wxButton(this, ID_BUTTON4, _("convert"), drawn::kConvertButton.GetPosition(),
                                 drawn::kConvertButton.GetSize(), 0, wxDefaultValidator, "ID_BUTTON4");
    ConvertButton->Disable();
    FormatLabel = new wxStaticText(this, ID_STATICTEXT1, _("input format:"), drawn::kFormatLabel.GetPosition(),
                                   drawn::kFormatLabel.GetSize(), 0, "ID_STATICTEXT1");
    FormatLabel->SetFont(labelFont());
#ifndef __WXMSW__
    // Once before the window is first shown, so that GTK never lays out a control below its
    // minimum, and again when shown: only then does the theme give the labels' own font its
    // true size.
    fitToTheme();
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown()) fitToTheme();
        event.Skip();
    });
#endif

    OutputDirDialog = new wxDirDialog(this, _("Select directory"), wxEmptyString, wxDD_DEFAULT_STYLE,
                                      wxDefaultPosition, wxDefaultSize, "wxDirDialog");
    InputFileDialog = new wxFileDialog(this, _("Select file"), wxEmptyString, wxEmptyString, "*.*", wxFD_OPEN,
                                       wxDefaultPosition, wxDefaultSize, "wxFileDialog");
    askInputFile = [this] { return showInputFileDialog(); };
    askOutputDirectory = [this] { return showOutputDirDialog(); };
    SetDropTarget(new InputFileDropTarget([this] { return InputFileButton->IsEnabled(); },
                                          [this](const wxString& path) { takeInputFile(path); }));

    Connect(ID_BUTTON1, wxEVT_BUTTON, wxCommandEventHandler(BrindleFrame::OnNewClick));
    Connect(ID_BUTTON2, wxEVT_BUTTON, wxCommandEventHandler(BrindleFrame::OnInputFileClick));
    Connect(ID_BUTTON3, wxEVT_BUTTON, wxCommandEventHandler(BrindleFrame::OnOutputDirClick));
    Connect(ID_BUTTON4, wxEVT_BUTTON, wxCommandEventHandler(BrindleFrame::OnConvertClick));

    // Problems are shown before the window and never keep it from opening.
    materialDictionaries.loadAll(showMessage);
}

// GTK gives a dialog no parent while the frame is hidden, as it is when the dialogs are
// made, so the frame does not destroy them as its children.
BrindleFrame::~BrindleFrame() {
    delete OutputDirDialog;
    delete InputFileDialog;
}

#ifndef __WXMSW__
// Other themes draw larger controls than Windows. Each control gets at least its best size
// and moves right, or its row down, only as far as that needs; rows, order, the rows' top
// edges and the column of buttons beside the fields stay as drawn, and the client area
// grows to hold them with the margins of its top left corner.
void BrindleFrame::fitToTheme() {
    struct Place {
        wxWindow* control;
        wxRect drawn;
    };
    const std::vector<std::vector<Place>> rows = {
        {{InputFileText, drawn::kInputFileText}, {InputFileButton, drawn::kInputFileButton}},
        {{OutputDirText, drawn::kOutputDirText}, {OutputDirButton, drawn::kOutputDirButton}},
        {{NewButton, drawn::kNewButton},
         {ConvertButton, drawn::kConvertButton},
         {FormatLabel, drawn::kFormatLabel},
         {FormatChoice, drawn::kFormatChoice},
         {MaterialCheckBox, drawn::kMaterialCheckBox}},
    };
    const int spacing = 8;
    const wxSize margin(24, 16);

    wxRect used;
    int nextTop = 0;
    for (const std::vector<Place>& row : rows) {
        const int top = std::max(row.front().drawn.y, nextTop);
        int nextLeft = 0;
        for (const Place& place : row) {
            // The cached best size may predate the theme's font.
            place.control->InvalidateBestSize();
            wxSize size = place.control->GetBestSize();
            size.IncTo(place.drawn.GetSize());
            const wxRect rect(wxPoint(std::max(place.drawn.x, nextLeft), top), size);
            place.control->SetSize(rect);
            nextLeft = rect.GetRight() + 1 + spacing;
            used.Union(rect);
        }
        nextTop = used.GetBottom() + 1 + spacing;
    }
    const int column = std::max(InputFileButton->GetPosition().x, OutputDirButton->GetPosition().x);
    for (wxWindow* button : {InputFileButton, OutputDirButton}) {
        button->Move(column, button->GetPosition().y);
        used.Union(button->GetRect());
    }
    wxSize client(used.GetRight() + 1 + margin.x, used.GetBottom() + 1 + margin.y);
    client.IncTo(drawn::kClientSize);
    SetClientSize(client);
}
#endif

wxString BrindleFrame::showInputFileDialog() {
    InputFileDialog->SetWildcard(formatInfo(formatOf(*FormatChoice)).wildcard);
    return InputFileDialog->ShowModal() == wxID_OK ? InputFileDialog->GetPath() : wxString();
}

wxString BrindleFrame::showOutputDirDialog() {
    return OutputDirDialog->ShowModal() == wxID_OK ? OutputDirDialog->GetPath() : wxString();
}

void BrindleFrame::OnInputFileClick(wxCommandEvent&) {
    const wxString path = askInputFile();
    if (path.empty()) return;
    takeInputFile(path);
}

void BrindleFrame::takeInputFile(const wxString& path) {
    showPath(*InputFileText, path);
    InputFileButton->Disable();
    FormatChoice->Disable();
    NewButton->Enable();
    OutputDirButton->Enable();
}

void BrindleFrame::OnOutputDirClick(wxCommandEvent&) {
    const wxString directory = askOutputDirectory();
    if (directory.empty()) return;
    if (!outputDirectoryAllowed(formatOf(*FormatChoice), pathIn(*InputFileText), toUtf8(directory))) {
        showMessage(msg::kSameDirectory, wxEmptyString);
        return;
    }
    showPath(*OutputDirText, directory);
    ConvertButton->Enable();
}

void BrindleFrame::OnNewClick(wxCommandEvent&) { resetForm(); }

void BrindleFrame::OnConvertClick(wxCommandEvent&) {
    ConversionRequest request;
    request.format = formatOf(*FormatChoice);
    request.inputPath = pathIn(*InputFileText);
    request.outputDirectory = pathIn(*OutputDirText);
    request.mapMaterials = MaterialCheckBox->GetValue();
    try {
        ConversionResult result;
        convertFile(request, materialDictionaries, result);
    } catch (const ZorString& error) {
        showMessage(wxString::FromUTF8(error.text()), msg::kConversionFailed);
    } catch (...) {
        showMessage(msg::kUnexpectedError, msg::kConversionFailed);
    }
    resetForm();
}

void BrindleFrame::resetForm() {
    showPath(*InputFileText, wxEmptyString);
    showPath(*OutputDirText, wxEmptyString);
    NewButton->Disable();
    OutputDirButton->Disable();
    ConvertButton->Disable();
    FormatChoice->Enable();
    InputFileButton->Enable();
}
