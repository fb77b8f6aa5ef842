<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AppError</name>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Appel de procédure ou argument non valide</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Dépassement de capacité</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Incompatibilité de type</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Fichier introuvable</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permission refusée</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Erreur d&apos;accès au chemin/fichier</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Chemin introuvable</translation>
    </message>
    <message>
        <source>Invalid picture</source>
        <translation>Image non valide</translation>
    </message>
    <message>
        <source>Application-defined or object-defined error</source>
        <translation>Erreur définie par l&apos;application ou par l&apos;objet</translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>Number should be between %1 and %2</source>
        <translation>Le nombre doit être compris entre %1 et %2</translation>
    </message>
    <message>
        <source>Please specify a shadow width number.</source>
        <translation>Veuillez indiquer un nombre pour la largeur de l&apos;ombre.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>Le dossier n&apos;existe pas. Veuillez choisir un autre dossier.</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>Aucun fichier ajouté.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barre de progression</translation>
    </message>
    <message>
        <source>Processing: </source>
        <translation>Traitement : </translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>sub-folders left out: folders are entered only while their path is shorter than %1 characters</source>
        <translation>sous-dossiers ignorés : on n&apos;entre dans un dossier que si son chemin fait moins de %1 caractères</translation>
    </message>
    <message>
        <source>folder left out: its name holds a control character, &quot;?&quot; or bytes that are no UTF-8</source>
        <translation>dossier ignoré : son nom contient un caractère de contrôle, « ? » ou des octets qui ne sont pas de l&apos;UTF-8</translation>
    </message>
    <message>
        <source>folder left out: it is a hidden system folder</source>
        <translation>dossier ignoré : c&apos;est un dossier système caché</translation>
    </message>
    <message>
        <source>folder left out: it cannot be read: %1 (error %2)</source>
        <translation>dossier ignoré : il ne peut pas être lu : %1 (erreur %2)</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>Shadow width, %1 to %2 (default: stored, else %3).</source>
        <translation>Largeur de l&apos;ombre, de %1 à %2 (par défaut : celle enregistrée, sinon %3).</translation>
    </message>
    <message>
        <source>Output format: bmp, jpg, png or webp (default: stored, else jpg).</source>
        <translation>Format de sortie : bmp, jpg, png ou webp (par défaut : celui enregistré, sinon jpg).</translation>
    </message>
    <message>
        <source>Output folder (default: stored, else the desktop).</source>
        <translation>Dossier de sortie (par défaut : celui enregistré, sinon le bureau).</translation>
    </message>
    <message>
        <source>Expand folders to files named *.EXT (default: every file).</source>
        <translation>Remplacer les dossiers par leurs fichiers nommés *.EXT (par défaut : tous les fichiers).</translation>
    </message>
    <message>
        <source>Read more paths from FILE, one a line (-: standard input); they are listed after the PATHs, a folder as its tree.</source>
        <translation>Lire d&apos;autres chemins dans FILE, un par ligne (- : entrée standard) ; ils sont listés après les PATH, un dossier comme son arborescence.</translation>
    </message>
    <message>
        <source>With --files-from: paths end with a NUL byte, as find -print0 writes them.</source>
        <translation>Avec --files-from : les chemins finissent par un octet NUL, comme les écrit find -print0.</translation>
    </message>
    <message>
        <source>Process only rows K, K+N, K+2N, ... of the whole list (1 &lt;= K &lt;= N).</source>
        <translation>Ne traiter que les lignes K, K+N, K+2N, ... de la liste entière (1 &lt;= K &lt;= N).</translation>
    </message>
    <message>
        <source>Leave out rows whose output file already exists.</source>
        <translation>Ignorer les lignes dont le fichier de sortie existe déjà.</translation>
    </message>
    <message>
        <source>Mirror each row&apos;s folder below the output folder, relative to the folder given (as a PATH or a --files-from entry) it was found in.</source>
        <translation>Reproduire le dossier de chaque ligne sous le dossier de sortie, relativement au dossier donné (comme PATH ou entrée de --files-from) où elle a été trouvée.</translation>
    </message>
    <message>
        <source>Process N files side by side (default: one per core, here %1).</source>
        <translation>Traiter N fichiers en parallèle (par défaut : un par cœur, ici %1).</translation>
    </message>
    <message>
        <source>Print the files that would be processed and exit.</source>
        <translation>Afficher les fichiers qui seraient traités et quitter.</translation>
    </message>
    <message>
        <source>No progress line and no summary; reports and check messages still print.</source>
        <translation>Ni ligne de progression ni résumé ; les rapports et les messages de vérification restent affichés.</translation>
    </message>
    <message>
        <source>A line per file, and the messages of the libraries beneath.</source>
        <translation>Une ligne par fichier, et les messages des bibliothèques sous-jacentes.</translation>
    </message>
    <message>
        <source>Usage: penumbrix-cli [options] PATH...</source>
        <translation>Usage : penumbrix-cli [options] PATH...</translation>
    </message>
    <message>
        <source>Try &apos;penumbrix-cli --help&apos; for more information.</source>
        <translation>Essayez « penumbrix-cli --help » pour plus d&apos;informations.</translation>
    </message>
    <message>
        <source>Adds a soft grey drop shadow to images, as the Penumbrix window does.</source>
        <translation>Ajoute une ombre portée grise et douce aux images, comme la fenêtre de Penumbrix.</translation>
    </message>
    <message>
        <source>Image files and folders to process.</source>
        <translation>Fichiers image et dossiers à traiter.</translation>
    </message>
    <message>
        <source>--quiet and --verbose exclude each other</source>
        <translation>--quiet et --verbose sont incompatibles</translation>
    </message>
    <message>
        <source>--null needs --files-from</source>
        <translation>--null demande --files-from</translation>
    </message>
    <message>
        <source>--shard takes K/N, whole numbers with 1 &lt;= K &lt;= N</source>
        <translation>--shard prend K/N, des nombres entiers avec 1 &lt;= K &lt;= N</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256</source>
        <translation>--jobs prend un nombre entier de 1 à 256</translation>
    </message>
    <message>
        <source>--format takes bmp, jpg, png or webp</source>
        <translation>--format prend bmp, jpg, png ou webp</translation>
    </message>
    <message>
        <source>line %1 is longer than a path can be (%2 bytes)</source>
        <translation>la ligne %1 est plus longue que ne peut l&apos;être un chemin (%2 octets)</translation>
    </message>
    <message>
        <source>entry %1 is longer than a path can be (%2 bytes)</source>
        <translation>l&apos;entrée %1 est plus longue que ne peut l&apos;être un chemin (%2 octets)</translation>
    </message>
    <message>
        <source>%1 empty entries in a row from entry %2: this is no list of paths</source>
        <translation>%1 entrées vides de suite à partir de l&apos;entrée %2 : ce n&apos;est pas une liste de chemins</translation>
    </message>
    <message>
        <source>skipped, %1 exists</source>
        <translation>ignoré, %1 existe</translation>
    </message>
    <message>
        <source>stopped: %1 written, %2 not begun</source>
        <translation>arrêté : %1 écrit(s), %2 non commencé(s)</translation>
    </message>
    <message>
        <source>%1 written, %2 reported, %3 skipped in %4</source>
        <translation>%1 écrit(s), %2 signalé(s), %3 ignoré(s) en %4</translation>
    </message>
    <message>
        <source>[... %1 characters ...]</source>
        <translation>[... %1 caractères ...]</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>nom trop long</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>est un dossier</translation>
    </message>
    <message>
        <source>(error %1)</source>
        <translation>(erreur %1)</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>non écrit</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>reste %1</translation>
    </message>
</context>
<context>
    <name>DesktopSignals</name>
    <message>
        <source>Penumbrix: run finished</source>
        <translation>Penumbrix : traitement terminé</translation>
    </message>
    <message>
        <source>%1 written, %2 reported</source>
        <translation>%1 écrit(s), %2 signalé(s)</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>à la ligne </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Veuillez envoyer une capture d&apos;écran de ce message par e-mail à </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Erreur de l&apos;application</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Glissez-déposez des fichiers ici. Double-cliquez sur un élément pour le retirer. Tirez la ligne | vers la droite, hors de la fenêtre, pour voir les noms complets.</translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Ajouter des fichiers - Maintenez Ctrl enfoncée pour en sélectionner plusieurs</translation>
    </message>
    <message>
        <source>Supported Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</source>
        <translation>Fichiers image pris en charge (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</translation>
    </message>
    <message>
        <source>All Readable Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</source>
        <translation>Tous les fichiers image lisibles (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Vous avez sélectionné trop de fichiers à ajouter.<byte value="xd"/><byte value="xd"/>Essayez plutôt le bouton « Ajouter tout un dossier ».</translation>
    </message>
    <message>
        <source>Image File(s)</source>
        <translation>Fichier(s) image</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Voulez-vous que ce logiciel ouvre le dossier où sont stockés ces fichiers d&apos;exemple (pour les voir avant de travailler avec eux) ?</translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Saisissez l&apos;extension des fichiers à charger :<byte value="xd"/><byte value="xd"/>(* pour tous les fichiers, txt pour tous les fichiers txt, doc pour tous les fichiers doc, etc.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Veuillez choisir un dossier :</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Image File(s)</source>
        <translation>Ajouter des images</translation>
    </message>
    <message>
        <source>Add All Image Files In Folder</source>
        <translation>Ajouter tout un dossier</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Charger les exemples</translation>
    </message>
    <message>
        <source>Shadow Thickness (%1 - %2)</source>
        <translation>Largeur de l&apos;ombre (%1 - %2)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Options d&apos;enregistrement</translation>
    </message>
    <message>
        <source>Save As JPG</source>
        <translation>En JPG</translation>
    </message>
    <message>
        <source>Save As BMP</source>
        <translation>En BMP</translation>
    </message>
    <message>
        <source>Save As PNG</source>
        <translation>En PNG</translation>
    </message>
    <message>
        <source>Save As WEBP</source>
        <translation>En WEBP</translation>
    </message>
    <message>
        <source>Save Results To This Folder</source>
        <translation>Enregistrer les résultats dans ce dossier</translation>
    </message>
    <message>
        <source>Start Adding</source>
        <translation>Ajouter les ombres</translation>
    </message>
</context>
<context>
    <name>WindowArguments</name>
    <message>
        <source>Try &apos;penumbrix --help&apos; for more information.</source>
        <translation>Essayez « penumbrix --help » pour plus d&apos;informations.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue « %1 »</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>l&apos;option « %1 » demande une valeur</translation>
    </message>
    <message>
        <source>Usage: penumbrix [OPTION]... [--] [FILE|FOLDER]...
Opens the Penumbrix window, which gives many images a soft grey drop-shadow border
in one run. Files and folders named here are added to its list, as a drop adds them.

  -h, --help     show this help and exit
  -v, --version  show the version and exit
  --             end of options: every later argument is a file or folder

Qt&apos;s own options (-platform NAME, -style NAME, -reverse, ...) are passed on to Qt.
penumbrix-cli runs the same batch without a window; see penumbrix-cli --help.
</source>
        <translation>Usage : penumbrix [OPTION]... [--] [FICHIER|DOSSIER]...
Ouvre la fenêtre de Penumbrix, qui donne d&apos;un coup à beaucoup d&apos;images une ombre portée
grise et douce. Les fichiers et dossiers nommés ici rejoignent sa liste, comme par un dépôt.

  -h, --help     afficher cette aide et quitter
  -v, --version  afficher la version et quitter
  --             fin des options : chaque argument suivant est un fichier ou un dossier

Les options propres à Qt (-platform NOM, -style NOM, -reverse, ...) sont transmises à Qt.
penumbrix-cli traite le même lot sans fenêtre ; voir penumbrix-cli --help.
</translation>
    </message>
</context>
</TS>
