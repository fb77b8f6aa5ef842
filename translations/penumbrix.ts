<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AppError</name>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application-defined or object-defined error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>Number should be between %1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please specify a shadow width number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Processing: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>sub-folders left out: folders are entered only while their path is shorter than %1 characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folder left out: its name holds a control character, &quot;?&quot; or bytes that are no UTF-8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folder left out: it is a hidden system folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folder left out: it cannot be read: %1 (error %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow width, %1 to %2 (default: stored, else %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output format: bmp, jpg, png or webp (default: stored, else jpg).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output folder (default: stored, else the desktop).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand folders to files named *.EXT (default: every file).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read more paths from FILE, one a line (-: standard input); they are listed after the PATHs, a folder as its tree.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --files-from: paths end with a NUL byte, as find -print0 writes them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process only rows K, K+N, K+2N, ... of the whole list (1 &lt;= K &lt;= N).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave out rows whose output file already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror each row&apos;s folder below the output folder, relative to the folder given (as a PATH or a --files-from entry) it was found in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Process N files side by side (default: one per core, here %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the files that would be processed and exit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No progress line and no summary; reports and check messages still print.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A line per file, and the messages of the libraries beneath.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: penumbrix-cli [options] PATH...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try &apos;penumbrix-cli --help&apos; for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a soft grey drop shadow to images, as the Penumbrix window does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image files and folders to process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--quiet and --verbose exclude each other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--null needs --files-from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--shard takes K/N, whole numbers with 1 &lt;= K &lt;= N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format takes bmp, jpg, png or webp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 is longer than a path can be (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entry %1 is longer than a path can be (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 empty entries in a row from entry %2: this is no list of paths</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>skipped, %1 exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>stopped: %1 written, %2 not begun</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 written, %2 reported, %3 skipped in %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[... %1 characters ...]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>name too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(error %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopSignals</name>
    <message>
        <source>Penumbrix: run finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 written, %2 reported</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Supported Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Readable Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image File(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Image File(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add All Image Files In Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shadow Thickness (%1 - %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As JPG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As BMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As PNG</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As WEBP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Results To This Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Adding</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowArguments</name>
    <message>
        <source>Try &apos;penumbrix --help&apos; for more information.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
