<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppError</name>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Ungültiger Prozeduraufruf oder ungültiges Argument</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>Typen unverträglich</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Fehler beim Zugriff auf Pfad/Datei</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Pfad nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid picture</source>
        <translation>Ungültiges Bild</translation>
    </message>
    <message>
        <source>Application-defined or object-defined error</source>
        <translation>Anwendungs- oder objektdefinierter Fehler</translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>Number should be between %1 and %2</source>
        <translation>Die Zahl muss zwischen %1 und %2 liegen</translation>
    </message>
    <message>
        <source>Please specify a shadow width number.</source>
        <translation>Bitte geben Sie eine Zahl für die Schattenbreite an.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>Der Ordner existiert nicht. Bitte wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>Keine Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Fortschrittsanzeige</translation>
    </message>
    <message>
        <source>Processing: </source>
        <translation>In Arbeit: </translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>sub-folders left out: folders are entered only while their path is shorter than %1 characters</source>
        <translation>Unterordner ausgelassen: Ordner werden nur betreten, solange ihr Pfad kürzer als %1 Zeichen ist</translation>
    </message>
    <message>
        <source>folder left out: its name holds a control character, &quot;?&quot; or bytes that are no UTF-8</source>
        <translation>Ordner ausgelassen: sein Name enthält ein Steuerzeichen, „?“ oder Bytes, die kein UTF-8 sind</translation>
    </message>
    <message>
        <source>folder left out: it is a hidden system folder</source>
        <translation>Ordner ausgelassen: er ist ein versteckter Systemordner</translation>
    </message>
    <message>
        <source>folder left out: it cannot be read: %1 (error %2)</source>
        <translation>Ordner ausgelassen: er kann nicht gelesen werden: %1 (Fehler %2)</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version zeigen und beenden.</translation>
    </message>
    <message>
        <source>Shadow width, %1 to %2 (default: stored, else %3).</source>
        <translation>Schattenbreite, %1 bis %2 (Vorgabe: gespeichert, sonst %3).</translation>
    </message>
    <message>
        <source>Output format: bmp, jpg, png or webp (default: stored, else jpg).</source>
        <translation>Ausgabeformat: bmp, jpg, png oder webp (Vorgabe: gespeichert, sonst jpg).</translation>
    </message>
    <message>
        <source>Output folder (default: stored, else the desktop).</source>
        <translation>Ausgabeordner (Vorgabe: gespeichert, sonst der Schreibtisch).</translation>
    </message>
    <message>
        <source>Expand folders to files named *.EXT (default: every file).</source>
        <translation>Ordner zu den Dateien namens *.EXT aufklappen (Vorgabe: jede Datei).</translation>
    </message>
    <message>
        <source>Read more paths from FILE, one a line (-: standard input); they are listed after the PATHs, a folder as its tree.</source>
        <translation>Weitere Pfade aus FILE lesen, einen je Zeile (-: Standardeingabe); sie folgen in der Liste auf die PATHs, ein Ordner als sein Baum.</translation>
    </message>
    <message>
        <source>With --files-from: paths end with a NUL byte, as find -print0 writes them.</source>
        <translation>Mit --files-from: Pfade enden mit einem NUL-Byte, wie find -print0 sie schreibt.</translation>
    </message>
    <message>
        <source>Process only rows K, K+N, K+2N, ... of the whole list (1 &lt;= K &lt;= N).</source>
        <translation>Nur die Zeilen K, K+N, K+2N, ... der ganzen Liste bearbeiten (1 &lt;= K &lt;= N).</translation>
    </message>
    <message>
        <source>Leave out rows whose output file already exists.</source>
        <translation>Zeilen auslassen, deren Ausgabedatei schon existiert.</translation>
    </message>
    <message>
        <source>Mirror each row&apos;s folder below the output folder, relative to the folder given (as a PATH or a --files-from entry) it was found in.</source>
        <translation>Den Ordner jeder Zeile unter dem Ausgabeordner nachbilden, relativ zu dem angegebenen Ordner (als PATH oder Eintrag von --files-from), in dem sie gefunden wurde.</translation>
    </message>
    <message>
        <source>Process N files side by side (default: one per core, here %1).</source>
        <translation>N Dateien nebeneinander bearbeiten (Vorgabe: eine je Kern, hier %1).</translation>
    </message>
    <message>
        <source>Print the files that would be processed and exit.</source>
        <translation>Die Dateien ausgeben, die bearbeitet würden, und beenden.</translation>
    </message>
    <message>
        <source>No progress line and no summary; reports and check messages still print.</source>
        <translation>Keine Fortschrittszeile und keine Zusammenfassung; Meldungen und Prüfmeldungen erscheinen weiterhin.</translation>
    </message>
    <message>
        <source>A line per file, and the messages of the libraries beneath.</source>
        <translation>Eine Zeile je Datei und die Meldungen der Bibliotheken darunter.</translation>
    </message>
    <message>
        <source>Usage: penumbrix-cli [options] PATH...</source>
        <translation>Aufruf: penumbrix-cli [Optionen] PATH...</translation>
    </message>
    <message>
        <source>Try &apos;penumbrix-cli --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;penumbrix-cli --help&apos;.</translation>
    </message>
    <message>
        <source>Adds a soft grey drop shadow to images, as the Penumbrix window does.</source>
        <translation>Gibt Bildern einen weichen grauen Schlagschatten, wie das Fenster von Penumbrix.</translation>
    </message>
    <message>
        <source>Image files and folders to process.</source>
        <translation>Zu bearbeitende Bilddateien und Ordner.</translation>
    </message>
    <message>
        <source>--quiet and --verbose exclude each other</source>
        <translation>--quiet und --verbose schließen einander aus</translation>
    </message>
    <message>
        <source>--null needs --files-from</source>
        <translation>--null braucht --files-from</translation>
    </message>
    <message>
        <source>--shard takes K/N, whole numbers with 1 &lt;= K &lt;= N</source>
        <translation>--shard nimmt K/N, ganze Zahlen mit 1 &lt;= K &lt;= N</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256</source>
        <translation>--jobs nimmt eine ganze Zahl von 1 bis 256</translation>
    </message>
    <message>
        <source>--format takes bmp, jpg, png or webp</source>
        <translation>--format nimmt bmp, jpg, png oder webp</translation>
    </message>
    <message>
        <source>line %1 is longer than a path can be (%2 bytes)</source>
        <translation>Zeile %1 ist länger, als ein Pfad sein kann (%2 Bytes)</translation>
    </message>
    <message>
        <source>entry %1 is longer than a path can be (%2 bytes)</source>
        <translation>Eintrag %1 ist länger, als ein Pfad sein kann (%2 Bytes)</translation>
    </message>
    <message>
        <source>%1 empty entries in a row from entry %2: this is no list of paths</source>
        <translation>%1 leere Einträge hintereinander ab Eintrag %2: das ist keine Liste von Pfaden</translation>
    </message>
    <message>
        <source>skipped, %1 exists</source>
        <translation>übersprungen, %1 existiert</translation>
    </message>
    <message>
        <source>stopped: %1 written, %2 not begun</source>
        <translation>angehalten: %1 geschrieben, %2 nicht begonnen</translation>
    </message>
    <message>
        <source>%1 written, %2 reported, %3 skipped in %4</source>
        <translation>%1 geschrieben, %2 gemeldet, %3 übersprungen in %4</translation>
    </message>
    <message>
        <source>[... %1 characters ...]</source>
        <translation>[... %1 Zeichen ...]</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>Name zu lang</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>ist ein Ordner</translation>
    </message>
    <message>
        <source>(error %1)</source>
        <translation>(Fehler %1)</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
</context>
<context>
    <name>DesktopSignals</name>
    <message>
        <source>Penumbrix: run finished</source>
        <translation>Penumbrix: Durchlauf beendet</translation>
    </message>
    <message>
        <source>%1 written, %2 reported</source>
        <translation>%1 geschrieben, %2 gemeldet</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>in Zeile </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen und ablegen. Ein Doppelklick auf einen Eintrag entfernt ihn. Die Linie | nach rechts aus dem Fenster ziehen, um die ganzen Namen zu sehen.</translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Datei(en) hinzufügen - Strg gedrückt halten, um mehrere Dateien auszuwählen</translation>
    </message>
    <message>
        <source>Supported Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</source>
        <translation>Unterstützte Bilddateien (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</translation>
    </message>
    <message>
        <source>All Readable Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</source>
        <translation>Alle lesbaren Bilddateien (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Sie haben zu viele Dateien zum Hinzufügen ausgewählt.<byte value="xd"/><byte value="xd"/>Bitte fügen Sie sie mit der Schaltfläche „Ganzen Ordner hinzufügen“ hinzu.</translation>
    </message>
    <message>
        <source>Image File(s)</source>
        <translation>Bilddatei(en)</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Soll das Programm den Ordner öffnen, in dem diese Beispieldateien liegen (damit Sie sie ansehen können, bevor Sie mit ihnen arbeiten)?</translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Dateiendung der zu ladenden Dateien eingeben:<byte value="xd"/><byte value="xd"/>(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte wählen Sie einen Ordner:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Image File(s)</source>
        <translation>Bilddatei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add All Image Files In Folder</source>
        <translation>Ganzen Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Beispieldateien laden</translation>
    </message>
    <message>
        <source>Shadow Thickness (%1 - %2)</source>
        <translation>Schattenbreite (%1 - %2)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Speicheroptionen</translation>
    </message>
    <message>
        <source>Save As JPG</source>
        <translation>Als JPG</translation>
    </message>
    <message>
        <source>Save As BMP</source>
        <translation>Als BMP</translation>
    </message>
    <message>
        <source>Save As PNG</source>
        <translation>Als PNG</translation>
    </message>
    <message>
        <source>Save As WEBP</source>
        <translation>Als WEBP</translation>
    </message>
    <message>
        <source>Save Results To This Folder</source>
        <translation>Ergebnisse in diesem Ordner speichern</translation>
    </message>
    <message>
        <source>Start Adding</source>
        <translation>Schatten hinzufügen</translation>
    </message>
</context>
<context>
    <name>WindowArguments</name>
    <message>
        <source>Try &apos;penumbrix --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;penumbrix --help&apos;.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>Option &apos;%1&apos; braucht einen Wert</translation>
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
        <translation>Aufruf: penumbrix [OPTION]... [--] [DATEI|ORDNER]...
Öffnet Penumbrix, das vielen Bildern in einem Durchgang einen weichen grauen Schattenrand
gibt. Hier genannte Dateien und Ordner kommen in seine Liste, wie beim Ablegen darauf.

  -h, --help     diese Hilfe zeigen und beenden
  -v, --version  die Version zeigen und beenden
  --             Ende der Optionen: jedes weitere Argument ist eine Datei oder ein Ordner

Qts eigene Optionen (-platform NAME, -style NAME, -reverse, ...) gehen an Qt weiter.
penumbrix-cli bearbeitet denselben Stapel ohne Fenster; siehe penumbrix-cli --help.
</translation>
    </message>
</context>
</TS>
