#include "help.h"

const char* const kHelpText =
    "Vous pouvez aussi utiliser les touches du clavier.\n\n"
    "Cliquer sur le bouton: <Chercher> pour choisir la couleur du point \xC3\xA9" "cran.\n\n"
    "Utiliser les touches <Enter> pour choisir et <Esc> pour annuler.\n\n"
    "Les fl\xC3\xAA" "ches ainsi que Home, End, PgUp, PgDn pour vous d\xC3\xA9placer.\n\n"
    "Copier la couleur trouv\xC3\xA9" "e en cliquant sur: (Copie Rvb, Html, Hexa, C++'.";

const char* const kHelpStartFailure = "Impossible de lancer InternetExplorer.";

const wchar_t* const kWebSiteAddress = L"https://www.tintorel.fr/";

std::string HelpPagePath(const std::string& directory) { return directory + "\\Tintorel.html"; }

std::string HelpBrowserParameters(const std::string& helpPath) { return "\"" + helpPath + "\""; }
