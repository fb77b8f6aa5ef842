<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AppError</name>
    <message>
        <source>Invalid procedure call or argument</source>
        <translation>Llamada a procedimiento o argumento no válido</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Desbordamiento</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Memoria insuficiente</translation>
    </message>
    <message>
        <source>Type mismatch</source>
        <translation>No coinciden los tipos</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>No se encontró el archivo</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Permiso denegado</translation>
    </message>
    <message>
        <source>Path/File access error</source>
        <translation>Error de acceso a la ruta o al archivo</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>No se encontró la ruta</translation>
    </message>
    <message>
        <source>Invalid picture</source>
        <translation>Imagen no válida</translation>
    </message>
    <message>
        <source>Application-defined or object-defined error</source>
        <translation>Error definido por la aplicación o por el objeto</translation>
    </message>
</context>
<context>
    <name>BatchRunner</name>
    <message>
        <source>Number should be between %1 and %2</source>
        <translation>El número debe estar entre %1 y %2</translation>
    </message>
    <message>
        <source>Please specify a shadow width number.</source>
        <translation>Indique un número para el ancho de la sombra.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>La carpeta no existe. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>No files added.</source>
        <translation>No se ha añadido ningún archivo.</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminado.</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Barra de progreso</translation>
    </message>
    <message>
        <source>Processing: </source>
        <translation>Procesando: </translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>sub-folders left out: folders are entered only while their path is shorter than %1 characters</source>
        <translation>subcarpetas omitidas: solo se entra en una carpeta mientras su ruta tiene menos de %1 caracteres</translation>
    </message>
    <message>
        <source>folder left out: its name holds a control character, &quot;?&quot; or bytes that are no UTF-8</source>
        <translation>carpeta omitida: su nombre contiene un carácter de control, «?» o bytes que no son UTF-8</translation>
    </message>
    <message>
        <source>folder left out: it is a hidden system folder</source>
        <translation>carpeta omitida: es una carpeta oculta del sistema</translation>
    </message>
    <message>
        <source>folder left out: it cannot be read: %1 (error %2)</source>
        <translation>carpeta omitida: no se puede leer: %1 (error %2)</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Muestra esta ayuda y sale.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Muestra la versión y sale.</translation>
    </message>
    <message>
        <source>Shadow width, %1 to %2 (default: stored, else %3).</source>
        <translation>Ancho de la sombra, de %1 a %2 (por omisión: el guardado, si no %3).</translation>
    </message>
    <message>
        <source>Output format: bmp, jpg, png or webp (default: stored, else jpg).</source>
        <translation>Formato de salida: bmp, jpg, png o webp (por omisión: el guardado, si no jpg).</translation>
    </message>
    <message>
        <source>Output folder (default: stored, else the desktop).</source>
        <translation>Carpeta de salida (por omisión: la guardada, si no el escritorio).</translation>
    </message>
    <message>
        <source>Expand folders to files named *.EXT (default: every file).</source>
        <translation>Sustituir las carpetas por sus archivos llamados *.EXT (por omisión: todos los archivos).</translation>
    </message>
    <message>
        <source>Read more paths from FILE, one a line (-: standard input); they are listed after the PATHs, a folder as its tree.</source>
        <translation>Lee más rutas de FILE, una por línea (-: entrada estándar); se listan después de las PATH, una carpeta como su árbol.</translation>
    </message>
    <message>
        <source>With --files-from: paths end with a NUL byte, as find -print0 writes them.</source>
        <translation>Con --files-from: las rutas terminan con un byte NUL, como las escribe find -print0.</translation>
    </message>
    <message>
        <source>Process only rows K, K+N, K+2N, ... of the whole list (1 &lt;= K &lt;= N).</source>
        <translation>Procesa solo las filas K, K+N, K+2N, ... de la lista completa (1 &lt;= K &lt;= N).</translation>
    </message>
    <message>
        <source>Leave out rows whose output file already exists.</source>
        <translation>Omite las filas cuyo archivo de salida ya existe.</translation>
    </message>
    <message>
        <source>Mirror each row&apos;s folder below the output folder, relative to the folder given (as a PATH or a --files-from entry) it was found in.</source>
        <translation>Reproduce la carpeta de cada fila bajo la carpeta de salida, relativa a la carpeta indicada (como PATH o entrada de --files-from) donde se encontró.</translation>
    </message>
    <message>
        <source>Process N files side by side (default: one per core, here %1).</source>
        <translation>Procesa N archivos a la vez (por omisión: uno por núcleo, aquí %1).</translation>
    </message>
    <message>
        <source>Print the files that would be processed and exit.</source>
        <translation>Muestra los archivos que se procesarían y sale.</translation>
    </message>
    <message>
        <source>No progress line and no summary; reports and check messages still print.</source>
        <translation>Sin línea de progreso ni resumen; los informes y los mensajes de comprobación se siguen mostrando.</translation>
    </message>
    <message>
        <source>A line per file, and the messages of the libraries beneath.</source>
        <translation>Una línea por archivo, y los mensajes de las bibliotecas subyacentes.</translation>
    </message>
    <message>
        <source>Usage: penumbrix-cli [options] PATH...</source>
        <translation>Uso: penumbrix-cli [opciones] PATH...</translation>
    </message>
    <message>
        <source>Try &apos;penumbrix-cli --help&apos; for more information.</source>
        <translation>Pruebe &apos;penumbrix-cli --help&apos; para más información.</translation>
    </message>
    <message>
        <source>Adds a soft grey drop shadow to images, as the Penumbrix window does.</source>
        <translation>Añade una sombra paralela gris y suave a las imágenes, como la ventana de Penumbrix.</translation>
    </message>
    <message>
        <source>Image files and folders to process.</source>
        <translation>Archivos de imagen y carpetas que procesar.</translation>
    </message>
    <message>
        <source>--quiet and --verbose exclude each other</source>
        <translation>--quiet y --verbose se excluyen entre sí</translation>
    </message>
    <message>
        <source>--null needs --files-from</source>
        <translation>--null necesita --files-from</translation>
    </message>
    <message>
        <source>--shard takes K/N, whole numbers with 1 &lt;= K &lt;= N</source>
        <translation>--shard admite K/N, números enteros con 1 &lt;= K &lt;= N</translation>
    </message>
    <message>
        <source>--jobs takes a whole number from 1 to 256</source>
        <translation>--jobs admite un número entero de 1 a 256</translation>
    </message>
    <message>
        <source>--format takes bmp, jpg, png or webp</source>
        <translation>--format admite bmp, jpg, png o webp</translation>
    </message>
    <message>
        <source>line %1 is longer than a path can be (%2 bytes)</source>
        <translation>la línea %1 es más larga de lo que puede ser una ruta (%2 bytes)</translation>
    </message>
    <message>
        <source>entry %1 is longer than a path can be (%2 bytes)</source>
        <translation>la entrada %1 es más larga de lo que puede ser una ruta (%2 bytes)</translation>
    </message>
    <message>
        <source>%1 empty entries in a row from entry %2: this is no list of paths</source>
        <translation>%1 entradas vacías seguidas desde la entrada %2: esto no es una lista de rutas</translation>
    </message>
    <message>
        <source>skipped, %1 exists</source>
        <translation>omitido, %1 existe</translation>
    </message>
    <message>
        <source>stopped: %1 written, %2 not begun</source>
        <translation>detenido: %1 escritos, %2 sin empezar</translation>
    </message>
    <message>
        <source>%1 written, %2 reported, %3 skipped in %4</source>
        <translation>%1 escritos, %2 notificados, %3 omitidos en %4</translation>
    </message>
    <message>
        <source>[... %1 characters ...]</source>
        <translation>[... %1 caracteres ...]</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>nombre demasiado largo</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>(error %1)</source>
        <translation>(error %1)</translation>
    </message>
    <message>
        <source>not written</source>
        <translation>no escrito</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>quedan %1</translation>
    </message>
</context>
<context>
    <name>DesktopSignals</name>
    <message>
        <source>Penumbrix: run finished</source>
        <translation>Penumbrix: proceso terminado</translation>
    </message>
    <message>
        <source>%1 written, %2 reported</source>
        <translation>%1 escritos, %2 notificados</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>at line </source>
        <translation>en la línea </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Envíe una captura de pantalla de este mensaje por correo electrónico a </translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Error de la aplicación</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Arrastre y suelte archivos aquí. Haga doble clic en un elemento para quitarlo. Mueva la línea | a la derecha, fuera de la ventana, para ver los nombres completos.</translation>
    </message>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Añadir archivo(s) - Mantenga pulsada Ctrl para seleccionar varios archivos</translation>
    </message>
    <message>
        <source>Supported Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</source>
        <translation>Archivos de imagen compatibles (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)</translation>
    </message>
    <message>
        <source>All Readable Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</source>
        <translation>Todos los archivos de imagen legibles (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl;*.wmf;*.emf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Ha seleccionado demasiados archivos para añadir.<byte value="xd"/><byte value="xd"/>Pruebe a añadirlos con el botón «Añadir carpeta completa».</translation>
    </message>
    <message>
        <source>Image File(s)</source>
        <translation>Archivo(s) de imagen</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>¿Desea que este programa abra la carpeta donde se guardan estos archivos de ejemplo (para verlos antes de trabajar con ellos)?</translation>
    </message>
</context>
<context>
    <name>Folders</name>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Escriba la extensión de los archivos que desea cargar:<byte value="xd"/><byte value="xd"/>(* para todos los archivos, txt para todos los archivos txt, doc para todos los archivos doc, etc.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Seleccione una carpeta:</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Add Image File(s)</source>
        <translation>Añadir imagen(es)</translation>
    </message>
    <message>
        <source>Add All Image Files In Folder</source>
        <translation>Añadir carpeta completa</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Cargar ejemplos</translation>
    </message>
    <message>
        <source>Shadow Thickness (%1 - %2)</source>
        <translation>Ancho de la sombra (%1 - %2)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Opciones de guardado</translation>
    </message>
    <message>
        <source>Save As JPG</source>
        <translation>Como JPG</translation>
    </message>
    <message>
        <source>Save As BMP</source>
        <translation>Como BMP</translation>
    </message>
    <message>
        <source>Save As PNG</source>
        <translation>Como PNG</translation>
    </message>
    <message>
        <source>Save As WEBP</source>
        <translation>Como WEBP</translation>
    </message>
    <message>
        <source>Save Results To This Folder</source>
        <translation>Guardar los resultados en esta carpeta</translation>
    </message>
    <message>
        <source>Start Adding</source>
        <translation>Añadir sombras</translation>
    </message>
</context>
<context>
    <name>WindowArguments</name>
    <message>
        <source>Try &apos;penumbrix --help&apos; for more information.</source>
        <translation>Pruebe &apos;penumbrix --help&apos; para más información.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>opción desconocida &apos;%1&apos;</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>la opción &apos;%1&apos; necesita un valor</translation>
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
        <translation>Uso: penumbrix [OPCIÓN]... [--] [ARCHIVO|CARPETA]...
Abre la ventana de Penumbrix, que da de una vez a muchas imágenes un borde de sombra gris y
suave. Los archivos y carpetas indicados aquí se añaden a su lista, como al soltarlos en ella.

  -h, --help     muestra esta ayuda y sale
  -v, --version  muestra la versión y sale
  --             fin de las opciones: cada argumento siguiente es un archivo o una carpeta

Las opciones propias de Qt (-platform NOMBRE, -style NOMBRE, -reverse, ...) se pasan a Qt.
penumbrix-cli procesa el mismo lote sin ventana; consulte penumbrix-cli --help.
</translation>
    </message>
</context>
</TS>
