/*
 * Holds the help texts and opens the help page in two attempts, first through a located browser
 * and then through the page itself, judging each by the shell's return code.
 */
#include "help.h"

#include "help_browser.h"
#include "shell.h"
#include "text.h"

namespace {

constexpr long long kShellStartFailed = 32;  // the shell answers 32 or less on failure

}  // namespace

const char* const kHelpText =
    "Vous pouvez aussi utiliser les touches du clavier.\n\n"
    "Cliquer sur le bouton: <Chercher> pour choisir la couleur du point écran.\n\n"
    "Utiliser les touches <Enter> pour choisir et <Esc> pour annuler.\n\n"
    "Les flêches ainsi que Home, End, PgUp, PgDn pour vous déplacer.\n\n"
    "Copier la couleur trouvée en cliquant sur: (Copie Rvb, Html, Hexa, C++'.";

const char* const kHelpStartFailure = "Impossible de lancer InternetExplorer.";

const wchar_t* const kWebSiteAddress = L"https://www.tintorel.fr/";

std::string HelpPagePath(const std::string& directory) {
    return directory + "\\Tintorel.html";
}

std::string HelpBrowserParameters(const std::string& helpPath) {
    return "\"" + helpPath + "\"";
}

bool OpenHelpPage(const std::string& directory) {
    const std::wstring path = Widen(HelpPagePath(directory));
    const std::wstring parameters = Widen(HelpBrowserParameters(HelpPagePath(directory)));
    // The directory that holds the page is also the one in which, or below which, a browser is
    // refused.
    const std::wstring browser = HelpBrowserPath(Widen(directory));
    // An empty path is never handed to the shell; a result of 32 falls through to the second
    // attempt, while 33 ends here.
    if (!browser.empty() && ShellOpen(nullptr, browser.c_str(), parameters.c_str()) > kShellStartFailed)
        return true;
    // The page is now the file to open, not a parameter, so its path goes unquoted.
    return ShellOpen(nullptr, path.c_str(), nullptr) > kShellStartFailed;
}
