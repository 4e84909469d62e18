// Every text the launcher shows or sends as a fixed part, in Latin-1.
#pragma once

namespace qm::launcher::text {

// Start-up.
inline constexpr const char* kConnectionFailed =
    "!! Impossible de se connecter au serveur...Sauf indication contraire des admins, merci de consulter la FAQ "
    "sur le guide du jeu du site web afin de r\xE9soudre votre probl\xE8me de connexion.";
inline constexpr const char* kSdlFailed = "Erreur initialisation SDL";
inline constexpr const char* kSdlNetFailed = "Erreur Initalisation SDLNet";
inline constexpr const char* kResolveFailed = "Erreur Initalisation acc\xE8s serveur";
// A hex escape swallows every hex digit after it, so a letter a-f that follows an escaped
// character is escaped itself, as in the \x65 here.
inline constexpr const char* kServerFull = "Trop de joueurs connect\xE9 , r\xE9\x65ssayez plus tard";
// The \x63 stands for the letter c after an escape, for the same reason.
inline constexpr const char* kOutOfDate =
    "Votre version de Quellmark n'est pas \xE0 jour, T\xE9l\xE9\x63hargez une nouvelle version sur ";
inline constexpr const char* kWelcome = "Bienvenue sur quellmark!";
inline constexpr const char* kReady = "Ok, vous pouvez vous connecter";

// Downloads.
inline constexpr const char* kChecking = "V\xE9rifie : ";
// Same split as above: the c after the escaped character is written as \x63.
inline constexpr const char* kDownloading = "T\xE9l\xE9\x63harge : ";
inline constexpr const char* kRefusedName = "!! Nom de fichier refus\xE9 : ";
// The final letter e is escaped so it is not read as part of the escape before it.
inline constexpr const char* kUpdateBadChecksum =
    "!! Mise \xE0 jour du client refus\xE9\x65 : somme de contr\xF4le incorrecte. Le programme du client n'a pas "
    "\xE9t\xE9 remplac\xE9.";
inline constexpr const char* kUpdateBadSignature =
    "!! Mise \xE0 jour du client refus\xE9\x65 : signature invalide. Le programme du client n'a pas \xE9t\xE9 "
    "remplac\xE9.";
inline constexpr const char* kUpdateFailed =
    "!! Mise \xE0 jour du client impossible : le programme du client n'a pas \xE9t\xE9 remplac\xE9.";

// Account.
inline constexpr const char* kCheckingPassword = "V\xE9rifie le password...";
inline constexpr const char* kAccountRefused =
    "!!Impossible de se connecter. Les raisons possibles sont : Mot de passe incorrect, compte non activ\xE9 ou "
    "bannissement";
inline constexpr const char* kNoCharacter = "Vous n'avez pas de personnage actuellement";
inline constexpr const char* kConfirmDelete = "Etes vous sur de vouloir supprimer votre personnage?";
inline constexpr const char* kCharacterDeleted = "Personnage bien supprim\xE9 sur le serveur";
inline constexpr const char* kNoClass = "Le serveur ne propose aucune classe de personnage.";
inline constexpr const char* kBadAnswer = "R\xE9ponse du serveur invalide : ";
// SaveOptions puts the rejected text in quotes in front of this one.
inline constexpr const char* kNotWholeNumber = "n'est pas un nombre entier valide";
inline constexpr const char* kCannotStart = "Impossible de d\xE9marrer ";
// The c is escaped here as well because it follows an escape.
inline constexpr const char* kCannotWriteHandOff = "Impossible d'\xE9\x63rire le fichier de lancement";
// Used with the file's path added right after it.
inline constexpr const char* kCannotSaveSettings = "Impossible d'enregistrer ";
// LoadOrCreateSettings puts the path that could not be read after this text.
inline constexpr const char* kCannotReadSettings = "Impossible de lire ";

// Class window.
inline constexpr const char* kForceIni = "Force Initial : ";
inline constexpr const char* kDextIni = "Dexterite Initial : ";
inline constexpr const char* kConstIni = "Constition Initial : ";
inline constexpr const char* kMagieIni = "Magie Initial : ";
inline constexpr const char* kLvlMax = "Niveau Max : ";
inline constexpr const char* kLvlUpPoint = "Point par lvl up : ";
inline constexpr const char* kInfinite = "Infinie";

// Captions of the main window.
inline constexpr const char* kMainCaption = "Quellmark";
inline constexpr const char* kLabelLogin = "Login";
inline constexpr const char* kLabelPassword = "Password :";
inline constexpr const char* kLabelFullScreen = "Fullscreen";
inline constexpr const char* kLabelMusic = "Musique";
inline constexpr const char* kLabelSound = "Son";
inline constexpr const char* kLabelTransparence = "Transparence fen\xEAtre : ";
inline constexpr const char* kLabelJoystick = "Joystick :";
inline constexpr const char* kLabelResolution = "R\xE9solution :";
inline constexpr const char* kButtonLaunch = "Lancer";
// Both d and f come right after escapes, so each is written as its own escape.
inline constexpr const char* kButtonRedefineKeys = "R\xE9\x64\xE9\x66inir les touches";
inline constexpr const char* kButtonDelete = "Supprimer le personnage";
inline constexpr const char* kNoJoystick = "Pas de joystick";
inline constexpr const char* kJoystickItem = "Joystick N\xB0";  // followed by 1..9
// Five texts, one for each of the kZoomItems indexes of the Zoom option.
inline constexpr const char* kZoomItemTexts[] = {"Automatique", "320*240", "640*480", "960*720", "1280*960"};
inline constexpr const char* kToggleOn = "x";

// Captions of the class window (the value labels' layout texts).
inline constexpr const char* kClassCaption = "S\xE9lection classe de personnage";
inline constexpr const char* kButtonChooseClass = "Choisir cette classe";
// The message boxes' buttons.
inline constexpr const char* kButtonOk = "OK";
// The two buttons of the AskYesNo box; Yes returns true.
inline constexpr const char* kButtonYes = "Yes";
inline constexpr const char* kButtonNo = "No";
// These are layout texts for the class window's labels, kept separate from the value prefixes
// above; they do not match them letter for letter.
inline constexpr const char* kClassLayoutLabels[] = {"Force Initial : ",       "Dexterite Initial : ",
                                                     "Constitution Initial : ", "Magie Initial : ",
                                                     "Niveau Max :",           "Point par lvl up :"};

// A character the window cannot pass on.
inline constexpr const char* kRefusedInput =
    "Ce caract\xE8re ne peut pas \xEAtre utilis\xE9 : seuls les caract\xE8res latins sont accept\xE9s.";

}  // namespace qm::launcher::text
