#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com_apartment.h"
#include "exception_barrier.h"
#include "form.h"

// The application object: makes the forms in order, runs the message loop, ends it, and is the
// display of the exceptions that escape event handlers.
class TApplication : public TExceptionDisplay {
public:
    TApplication();
    ~TApplication();

    // Readies the user-interface thread: the common controls.
    void Initialize();
    // Joins the user-interface thread to a single-threaded COM apartment, once, until the
    // application ends: the shell asks it of its callers (ShellOpen does it).
    void JoinComApartment();
    bool MainFormOnTaskBar = false;
    TForm* MainForm() const { return mainForm_; }

    // Makes a form of class Form from its embedded description into `reference`; the first form
    // made becomes the main form. A failure inside its OnCreate is shown and creation goes on.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto* form = new Form();
        reference = form;
        CreateFormFrom(*form);
    }

    // Shows the main form and dispatches messages until Terminate or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Dispatches one queued message (or waits for one); false once the loop is to end.
    bool HandleMessage();

    // The standard display of an exception: an error box captioned with the title.
    void ShowException(const Exception& e) override;
    // Inside a catch block: shows the exception being handled (for the entry, outside any handler).
    void ShowCurrentException() { ::ShowCurrentException(); }
    // Taken from the executable's name ("Tintorel" for Tintorel.exe).
    std::string Title() const;

private:
    void CreateFormFrom(TForm& form);
    bool ProcessMessage(MSG& msg);

    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::optional<ComApartment> com_;
};

extern TApplication* Application;

// A message box with the application's title, no icon and one OK button.
void ShowMessage(const std::string& text);
std::string GetCurrentDir();
