#include "ui/win32/program_start.h"

#include <windows.h>

#include <exception>

#include "ui/win32/application_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/user_dialogs.h"
#include "ui/win32/wide_text.h"
#include "window/window_commands.h"

namespace vernolak::win32 {

TForm1* Form1 = nullptr;

int RunProgram() {
    const std::string title = ApplicationTitle(ProgramFilePath());
    try {
        ApplicationWindow application(title);
        SystemDialogs dialogs;
        TForm1 form(application.Handle(), dialogs, title);
        Form1 = &form;
        application.SetMainWindow(form.Handle());
        application.Show();
        form.Show();

        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!form.TranslateDialogMessage(message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        Form1 = nullptr;
        return 0;
    } catch (const std::exception& error) {
        // The windows could not be made: say why instead of vanishing.
        Form1 = nullptr;
        const MessageBoxStyle style = ErrorBoxStyle(title);
        ::MessageBoxW(nullptr, Widen(error.what()).c_str(), style.title.c_str(), style.flags);
        return 1;
    }
}

}  // namespace vernolak::win32
