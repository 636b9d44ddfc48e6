#include "Core/Platform/Orvel.HttpClient.MultipartFormData.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IMultipartFormDataGenerator::~IMultipartFormDataGenerator() = default;

namespace {

struct TMediaTypeRow {
  const char* Extension;
  const char* MediaType;
};

// A widely circulated extension list; a later row replaces an earlier one with the same key.
const TMediaTypeRow kMediaTypeRows[] = {
    {".3dm", "x-world/x-3dmf"}, {".a", "application/octet-stream"}, {".aab", "application/x-authorware-bin"},
    {".aam", "application/x-authorware-map"}, {".aas", "application/x-authorware-seg"}, {".abc", "text/vnd.abc"},
    {".acg", "text/html"}, {".afl", "video/animaflex"}, {".a", "application/x-archive"}, {".aif", "audio/aiff"},
    {".aif", "audio/x-aiff"}, {".aim", "application/x-aim"}, {".aip", "text/x-audiosoft-intra"},
    {".ani", "application/x-navi-animation"}, {".aos", "application/x-nokia-9000-communicator-add-on-software"},
    {".aps", "application/mime"}, {".arc", "application/octet-stream"}, {".arj", "application/arj"},
    {".arj", "application/octet-stream"}, {".art", "image/x-jg"}, {".asf", "video/x-ms-asf"}, {".asm", "text/x-asm"},
    {".asp", "text/asp"}, {".asx", "application/x-mplayer2"}, {".asx", "video/x-ms-asf"},
    {".asx", "video/x-ms-asf-plugin"}, {".a", "audio/basic"}, {".a", "audio/x-au"},
    {".avi", "application/x-troff-msvideo"}, {".avi", "video/avi"}, {".avi", "video/msvideo"},
    {".avi", "video/x-msvideo"}, {".avs", "video/avs-video"}, {".b", "image/bmp"}, {".bcpio", "application/x-bcpio"},
    {".bin", "application/mac-binary"}, {".bin", "application/macbinary"}, {".bin", "application/octet-stream"},
    {".bin", "application/x-binary"}, {".bin", "application/x-macbinary"}, {"bin", "application/octet-stream"},
    {".bmp", "image/bmp"}, {".bmp", "image/x-windows-bmp"}, {".boo", "application/book"},
    {".boz", "application/x-bzip2"}, {".bsh", "application/x-bsh"}, {".bz2", "application/x-bzip2"},
    {".c", "text/plain"}, {".c", "text/x-c"}, {".c++", "text/plain"}, {".cat", "application/vnd.ms-pki.seccat"},
    {".cca", "application/clariscad"}, {".cco", "application/x-cocoa"}, {".cdf", "application/cdf"},
    {".cdf", "application/x-cdf"}, {".cdf", "application/x-netcdf"}, {".cer", "application/pkix-cert"},
    {".cer", "application/x-x509-ca-cert"}, {".cha", "application/x-chat"}, {".class", "application/java"},
    {".class", "application/java-byte-code"}, {".class", "application/x-java-class"},
    {".com", "application/octet-stream"}, {".com", "text/plain"}, {".con", "application/x-conference"},
    {".cpi", "application/x-cpio"}, {".cpp", "text/x-c"}, {".cpt", "application/mac-compactpro"},
    {".cpt", "application/x-compactpro"}, {".cpt", "application/x-cpt"}, {".crl", "application/pkcs-crl"},
    {".crl", "application/pkix-crl"}, {".crt", "application/pkix-cert"}, {".crt", "application/x-x509-ca-cert"},
    {".crt", "application/x-x509-user-cert"}, {".csh", "application/x-csh"}, {".csh", "text/x-script.csh"},
    {".css", "application/x-pointplus"}, {".css", "text/css"}, {".cxx", "text/plain"},
    {".d", "application/x-director"}, {".dcr", "application/x-director"}, {".deepv", "application/x-deepv"},
    {".def", "text/plain"}, {".der", "application/x-x509-ca-cert"}, {".dif", "video/x-dv"},
    {".dir", "application/x-director"}, {".doc", "application/msword"}, {".dot", "application/msword"},
    {".drw", "application/drafting"}, {".dum", "application/octet-stream"}, {".dvi", "application/x-dvi"},
    {".dwf", "drawing/x-dwf"}, {".dwf", "model/vnd.dwf"}, {".dwg", "application/acad"}, {".dwg", "image/vnd.dwg"},
    {".dwg", "image/x-dwg"}, {".dxf", "application/dxf"}, {".dxf", "image/x-dwg"},
    {".dxr", "application/x-director"}, {".e", "text/x-script.elisp"}, {".elc", "application/x-bytecode.elisp"},
    {".elc", "application/x-elc"}, {".env", "application/x-envoy"}, {".eps", "application/postscript"},
    {".etx", "text/x-setext"}, {".evy", "application/envoy"}, {".evy", "application/x-envoy"},
    {".exe", "application/octet-stream"}, {".f", "text/plain"}, {".f", "text/x-fortran"}, {".f77", "text/x-fortran"},
    {".f90", "text/plain"}, {".f90", "text/x-fortran"}, {".fdf", "application/vnd.fdf"},
    {".fif", "application/fractals"}, {".fif", "image/fif"}, {".fli", "video/fli"}, {".fli", "video/x-fli"},
    {".flo", "image/florian"}, {".flx", "text/vnd.fmi.flexstor"}, {".fmf", "video/x-atomic3d-feature"},
    {".for", "text/plain"}, {".for", "text/x-fortran"}, {".fpx", "image/vnd.fpx"}, {".fpx", "image/vnd.net-fpx"},
    {".frl", "application/freeloader"}, {".fun", "audio/make"}, {".g", "text/plain"}, {".gif", "image/gif"},
    {".gsd", "audio/x-gsm"}, {".gsm", "audio/x-gsm"}, {".gsp", "application/x-gsp"}, {".gss", "application/x-gss"},
    {".gta", "application/x-gtar"}, {".gzi", "application/x-compressed"}, {".gzi", "application/x-gzip"},
    {".gzi", "multipart/x-gzip"}, {".h", "text/plain"}, {".h", "text/x-h"}, {".hdf", "application/x-hdf"},
    {".hel", "application/x-helpfile"}, {".hgl", "application/vnd.hp-hpgl"}, {".hlb", "text/x-script"},
    {".hlp", "application/hlp"}, {".hlp", "application/x-helpfile"}, {".hlp", "application/x-winhelp"},
    {".hpg", "application/vnd.hp-hpgl"}, {".hqx", "application/binhex"}, {".hqx", "application/binhex4"},
    {".hqx", "application/mac-binhex"}, {".hqx", "application/mac-binhex40"}, {".hqx", "application/x-binhex40"},
    {".hqx", "application/x-mac-binhex40"}, {".hta", "application/hta"}, {".htc", "text/x-component"},
    {".htm", "text/html"}, {".htmls", "text/html"}, {".htt", "text/webviewhtml"}, {".htx", "text/html"},
    {".i", "audio/it"}, {".ice", "x-conference/x-cooltalk"}, {".ico", "image/x-icon"}, {".idc", "text/plain"},
    {".ief", "image/ief"}, {".ige", "model/iges"}, {".igs", "application/iges"}, {".igs", "model/iges"},
    {".ima", "application/x-ima"}, {".inf", "application/inf"}, {".ins", "application/x-internett-signup"},
    {".isu", "video/x-isvideo"}, {".ivr", "i-world/i-vrml"}, {".ivy", "application/x-livescreen"},
    {".j", "application/x-javascript"}, {".jam", "audio/x-jam"}, {".jav", "text/plain"},
    {".jav", "text/x-java-source"}, {".jcm", "application/x-java-commerce"}, {".jfi", "image/jpeg"},
    {".jfi", "image/pjpeg"}, {".jfi", "tbnl\timage/jpeg"}, {".jpe", "image/jpeg"}, {".jpe", "image/pjpeg"},
    {".jpg", "image/jpeg"}, {".jpg", "image/pjpeg"}, {".jps", "image/x-jps"}, {".jut", "image/jutvision"},
    {".kar", "audio/midi"}, {".kar", "music/x-karaoke"}, {".ksh", "application/x-ksh"},
    {".ksh", "text/x-script.ksh"}, {".l", "audio/nspaudio"}, {".l", "audio/x-nspaudio"},
    {".lam", "audio/x-liveaudio"}, {".latex", "application/x-latex"}, {".lha", "application/lha"},
    {".lha", "application/octet-stream"}, {".lha", "application/x-lha"}, {".lhx", "application/octet-stream"},
    {".lis", "text/plain"}, {".lma", "audio/nspaudio"}, {".lma", "audio/x-nspaudio"}, {".log", "text/plain"},
    {".lsp", "application/x-lisp"}, {".lsp", "text/x-script.lisp"}, {".lst", "text/plain"},
    {".lsx", "text/x-la-asf"}, {".ltx", "application/x-latex"}, {".lzh", "application/octet-stream"},
    {".lzh", "application/x-lzh"}, {".lzx", "application/lzx"}, {".lzx", "application/octet-stream"},
    {".lzx", "application/x-lzx"}, {".m", "text/plain"}, {".m", "text/x-m"}, {".m1v", "video/mpeg"},
    {".m2a", "audio/mpeg"}, {".m2v", "video/mpeg"}, {".m3u", "audio/x-mpequrl"}, {".man", "application/x-troff-man"},
    {".map", "application/x-navimap"}, {".mar", "text/plain"}, {".mbd", "application/mbedlet"},
    {".mc$", "application/x-magic-cap-package-1.0"}, {".mcd", "application/mcad"}, {".mcd", "application/x-mathcad"},
    {".mcf", "image/vasa"}, {".mcf", "text/mcf"}, {".mcp", "application/netmc"}, {".mht", "message/rfc822"},
    {".mhtml", "message/rfc822"}, {".mid", "application/x-midi"}, {".mid", "audio/midi"}, {".mid", "audio/x-mid"},
    {".mid", "audio/x-midi"}, {".mid", "music/crescendo"}, {".mid", "x-music/x-midi"},
    {".mif", "application/x-frame"}, {".mif", "application/x-mif"}, {".mim", "message/rfc822"}, {".mim", "www/mime"},
    {".mjf", "audio/x-vnd.audioexplosion.mjuicemediafile"}, {".mjp", "video/x-motion-jpeg"},
    {".mme", "application/base64"}, {".mod", "audio/mod"}, {".mod", "audio/x-mod"}, {".moo", "video/quicktime"},
    {".mov", "video/quicktime"}, {".movie", "video/x-sgi-movie"}, {".mp2", "audio/mpeg"}, {".mp2", "audio/x-mpeg"},
    {".mp2", "video/mpeg"}, {".mp2", "video/x-mpeg"}, {".mp2", "video/x-mpeq2a"}, {".mp3", "audio/mpeg3"},
    {".mp3", "audio/x-mpeg-3"}, {".mp3", "video/mpeg"}, {".mp3", "video/x-mpeg"}, {".mpa", "audio/mpeg"},
    {".mpa", "video/mpeg"}, {".mpc", "application/x-project"}, {".mpe", "video/mpeg"}, {".mpg", "audio/mpeg"},
    {".mpg", "video/mpeg"}, {".mpp", "application/vnd.ms-project"}, {".mpt", "application/x-project"},
    {".mpv", "application/x-project"}, {".mpx", "application/x-project"}, {".mrc", "application/marc"},
    {".mzz", "application/x-vnd.audioexplosion.mzz"}, {".n", "application/x-netcdf"}, {".nap", "image/naplps"},
    {".naplp", "image/naplps"}, {".ncm", "application/vnd.nokia.configuration-message"}, {".nif", "image/x-niff"},
    {".nix", "application/x-mix-transfer"}, {".nsc", "application/x-conference"}, {".nvd", "application/x-navidoc"},
    {".o", "application/octet-stream"}, {".oda", "application/oda"}, {".omc", "application/x-omc"},
    {".p", "text/x-pascal"}, {".p10", "application/pkcs10"}, {".p10", "application/x-pkcs10"},
    {".p12", "application/pkcs-12"}, {".p12", "application/x-pkcs12"}, {".p7a", "application/x-pkcs7-signature"},
    {".p7c", "application/pkcs7-mime"}, {".p7c", "application/x-pkcs7-mime"}, {".p7m", "application/pkcs7-mime"},
    {".p7m", "application/x-pkcs7-mime"}, {".p7r", "application/x-pkcs7-certreqresp"},
    {".p7s", "application/pkcs7-signature"}, {".par", "application/pro_eng"}, {".pas", "text/pascal"},
    {".pbm", "image/x-portable-bitmap"}, {".pcl", "application/vnd.hp-pcl"}, {".pcl", "application/x-pcl"},
    {".pct", "image/x-pict"}, {".pcx", "image/x-pcx"}, {".pdb", "chemical/x-pdb"}, {".pdf", "application/pdf"},
    {".pfunk", "audio/make"}, {".pfunk", "audio/make.my.funk"}, {".pgm", "image/x-portable-graymap"},
    {".pgm", "image/x-portable-greymap"}, {".pic", "image/pict"}, {".pkg", "application/x-newton-compatible-pkg"},
    {".pko", "application/vnd.ms-pki.pko"}, {".plx", "application/x-pixclscript"},
    {".pm4", "application/x-pagemaker"}, {".pm5", "application/x-pagemaker"}, {".", "png\timage/png"},
    {".png", "image/png"}, {".pnm", "application/x-portable-anymap"}, {".pnm", "image/x-portable-anymap"},
    {".pot", "application/mspowerpoint"}, {".pot", "application/vnd.ms-powerpoint"}, {".pov", "model/x-pov"},
    {".ppa", "application/vnd.ms-powerpoint"}, {".ppm", "image/x-portable-pixmap"},
    {".pps", "application/mspowerpoint"}, {".pps", "application/vnd.ms-powerpoint"},
    {".ppt", "application/mspowerpoint"}, {".ppt", "application/powerpoint"},
    {".ppt", "application/vnd.ms-powerpoint"}, {".ppt", "application/x-mspowerpoint"},
    {".ppz", "application/mspowerpoint"}, {".pre", "application/x-freelance"}, {".prt", "application/pro_eng"},
    {".psd", "application/octet-stream"}, {".pvu", "paleovu/x-pv"}, {".pwz", "application/vnd.ms-powerpoint"},
    {".pyc", "application/x-bytecode.python"}, {".q", "video/quicktime"}, {".qcp", "audio/vnd.qcelp"},
    {".qd3", "x-world/x-3dmf"}, {".qif", "image/x-quicktime"}, {".qtc", "video/x-qtc"},
    {".qti", "image/x-quicktime"}, {".r", "audio/x-pn-realaudio"}, {".ram", "audio/x-pn-realaudio"},
    {".ras", "application/x-cmu-raster"}, {".ras", "image/cmu-raster"}, {".ras", "image/x-cmu-raster"},
    {".rex", "text/x-script.rexx"}, {".rgb", "image/x-rgb"}, {".rmi", "audio/mid"}, {".rmm", "audio/x-pn-realaudio"},
    {".rmp", "audio/x-pn-realaudio"}, {".rmp", "audio/x-pn-realaudio-plugin"}, {".rng", "application/ringing-tones"},
    {".rng", "application/vnd.nokia.ringing-tone"}, {".rnx", "application/vnd.rn-realplayer"},
    {".rof", "application/x-troff"}, {".rpm", "audio/x-pn-realaudio-plugin"}, {".rtf", "application/rtf"},
    {".rtf", "application/x-rtf"}, {".rtf", "text/richtext"}, {".rtx", "application/rtf"}, {".rtx", "text/richtext"},
    {".s", "text/x-asm"}, {".s3m", "audio/s3m"}, {".savem", "application/octet-stream"},
    {".sbk", "application/x-tbook"}, {".scm", "application/x-lotusscreencam"}, {".scm", "text/x-script.guile"},
    {".scm", "text/x-script.scheme"}, {".scm", "video/x-scm"}, {".sdm", "text/plain"}, {".sdp", "application/sdp"},
    {".sdp", "application/x-sdp"}, {".sdr", "application/sounder"}, {".sea", "application/sea"},
    {".sea", "application/x-sea"}, {".set", "application/set"}, {".sgm", "text/sgml"}, {".sgm", "text/x-sgml"},
    {".sha", "application/x-bsh"}, {".sha", "application/x-shar"}, {".shtml", "text/html"},
    {".shtml", "text/x-server-parsed-html"}, {".sid", "audio/x-psid"}, {".sit", "application/x-sit"},
    {".sit", "application/x-stuffit"}, {".skd", "application/x-koan"}, {".skm", "application/x-koan"},
    {".skp", "application/x-koan"}, {".skt", "application/x-koan"}, {".smi", "application/smil"},
    {".snd", "audio/basic"}, {".snd", "audio/x-adpcm"}, {".sol", "application/solids"},
    {".spc", "application/x-pkcs7-certificates"}, {".spc", "text/x-speech"}, {".spl", "application/futuresplash"},
    {".spr", "application/x-sprite"}, {".sprit", "application/x-sprite"}, {".src", "application/x-wais-source"},
    {".ssi", "text/x-server-parsed-html"}, {".ssm", "application/streamingmedia"},
    {".sst", "application/vnd.ms-pki.certstore"}, {".ste", "application/step"}, {".stl", "application/sla"},
    {".stl", "application/vnd.ms-pki.stl"}, {".stl", "application/x-navistyle"}, {".stp", "application/step"},
    {".sv4cpio", "application/x-sv4cpio"}, {".sv4cr", "application/x-sv4crc"}, {".svf", "image/vnd.dwg"},
    {".svf", "image/x-dwg"}, {".svr", "application/x-world"}, {".svr", "x-world/x-svr"},
    {".swf", "application/x-shockwave-flash"}, {".t", "application/x-troff"}, {".tal", "text/x-speech"},
    {".tar", "application/x-tar"}, {".tbk", "application/toolbook"}, {".tbk", "application/x-tbook"},
    {".tcl", "application/x-tcl"}, {".tcl", "text/x-script.tcl"}, {".tcs", "text/x-script.tcsh"},
    {".tex", "application/x-tex"}, {".texinfo", "application/x-texinfo"}, {".tgz", "application/gnutar"},
    {".tgz", "application/x-compressed"}, {".tif", "image/tiff"}, {".tif", "image/x-tiff"},
    {".tsi", "audio/tsp-audio"}, {".tsp", "application/dsptype"}, {".tsp", "audio/tsplayer"},
    {".tsv", "text/tab-separated-values"}, {".turbo", "image/florian"}, {".txt", "text/plain"},
    {".u", "text/x-uuencode"}, {".uil", "text/x-uil"}, {".uni", "text/uri-list"}, {".unv", "application/i-deas"},
    {".uri", "text/uri-list"}, {".ustar", "application/x-ustar"}, {".ustar", "multipart/x-ustar"},
    {".uue", "text/x-uuencode"}, {".vcd", "application/x-cdlink"}, {".vcs", "text/x-vcalendar"},
    {".vda", "application/vda"}, {".vdo", "video/vdo"}, {".vew", "application/groupwise"}, {".viv", "video/vivo"},
    {".viv", "video/vnd.vivo"}, {".vmd", "application/vocaltec-media-desc"},
    {".vmf", "application/vocaltec-media-file"}, {".voc", "audio/voc"}, {".voc", "audio/x-voc"},
    {".vos", "video/vosaic"}, {".vox", "audio/voxware"}, {".vqe", "audio/x-twinvq-plugin"},
    {".vqf", "audio/x-twinvq"}, {".vql", "audio/x-twinvq-plugin"}, {".vrm", "application/x-vrml"},
    {".vrm", "model/vrml"}, {".vrm", "x-world/x-vrml"}, {".vrt", "x-world/x-vrt"}, {".vsd", "application/x-visio"},
    {".vst", "application/x-visio"}, {".vsw", "application/x-visio"}, {".w", "application/wordperfect"},
    {".w60", "application/wordperfect6.0"}, {".w61", "application/wordperfect6.1"}, {".w6w", "application/msword"},
    {".wav", "audio/wav"}, {".wav", "audio/x-wav"}, {".wb1", "application/x-qpro"}, {".wbm", "image/vnd.wap.wbmp"},
    {".web", "application/vnd.xara"}, {".wiz", "application/msword"}, {".wk1", "application/x-123"},
    {".wmf", "windows/metafile"}, {".wml", "text/vnd.wap.wml"}, {".wmlsc", "application/vnd.wap.wmlscriptc"},
    {".wor", "application/msword"}, {".wp5", "application/wordperfect"}, {".wp5", "application/wordperfect6.0"},
    {".wp6", "application/wordperfect"}, {".wpd", "application/wordperfect"}, {".wpd", "application/x-wpwin"},
    {".wq1", "application/x-lotus"}, {".wri", "application/mswrite"}, {".wri", "application/x-wri"},
    {".wrl", "application/x-world"}, {".wrl", "model/vrml"}, {".wrl", "x-world/x-vrml"}, {".wrz", "model/vrml"},
    {".wrz", "x-world/x-vrml"}, {".wsc", "text/scriplet"}, {".wsr", "application/x-wais-source"},
    {".wtk", "application/x-wintalk"}, {".x", "image/png"}, {".xbm", "image/x-xbitmap"}, {".xbm", "image/x-xbm"},
    {".xbm", "image/xbm"}, {".xdr", "video/x-amt-demorun"}, {".xgz", "xgl/drawing"}, {".xif", "image/vnd.xiff"},
    {".xla", "application/excel"}, {".xla", "application/x-excel"}, {".xla", "application/x-msexcel"},
    {".xlb", "application/excel"}, {".xlb", "application/vnd.ms-excel"}, {".xlb", "application/x-excel"},
    {".xlc", "application/excel"}, {".xlc", "application/vnd.ms-excel"}, {".xlc", "application/x-excel"},
    {".xld", "application/excel"}, {".xld", "application/x-excel"}, {".xlk", "application/excel"},
    {".xlk", "application/x-excel"}, {".xll", "application/excel"}, {".xll", "application/vnd.ms-excel"},
    {".xll", "application/x-excel"}, {".xlm", "application/excel"}, {".xlm", "application/vnd.ms-excel"},
    {".xlm", "application/x-excel"}, {".xls", "application/excel"}, {".xls", "application/vnd.ms-excel"},
    {".xls", "application/x-excel"}, {".xls", "application/x-msexcel"}, {".xlt", "application/excel"},
    {".xlt", "application/x-excel"}, {".xlv", "application/excel"}, {".xlv", "application/x-excel"},
    {".xlw", "application/excel"}, {".xlw", "application/vnd.ms-excel"}, {".xlw", "application/x-excel"},
    {".xlw", "application/x-msexcel"}, {".xml", "application/xml"}, {".xml", "text/xml"}, {".xmz", "xgl/movie"},
    {".xpi", "application/x-vnd.ls-xpix"}, {".xpm", "image/x-xpixmap"}, {".xpm", "image/xpm"},
    {".xsr", "video/x-amt-showrun"}, {".xwd", "image/x-xwd"}, {".xwd", "image/x-xwindowdump"},
    {".xyz", "chemical/x-pdb"}, {".z", "application/x-compress"}, {".z", "application/x-compressed"},
    {".zip", "application/x-compressed"}, {".zip", "application/x-zip-compressed"}, {".zip", "application/zip"},
    {".zip", "multipart/x-zip"}, {".zoo", "application/octet-stream"}, {".zsh", "text/x-script.zsh"},
};

constexpr const char* kCRLF = "\r\n";

std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

const std::map<std::string, std::string>& TMultipartFormData::MediaTypes() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    for (const auto& row : kMediaTypeRows) t[row.Extension] = row.MediaType;
    return t;
  }();
  return table;
}

std::string TMultipartFormData::MediaTypeFor(std::string_view fileName, std::string_view contentType) {
  if (!contentType.empty()) return std::string(contentType);
  size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos) {
    const auto& table = MediaTypes();
    auto it = table.find(LowerCase(fileName.substr(dot)));
    if (it != table.end()) return it->second;
  }
  return "application/octet-stream";
}

TMultipartFormData::TMultipartFormData()
    : FDataStream(std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary)),
      FBoundary("-----------" + FormatDateTime("mmddyyhhnnsszzz", Now()) + "-----------") {}

TMultipartFormData::~TMultipartFormData() = default;

std::string TMultipartFormData::ContentTypeValue() const { return "multipart/form-data; boundary=" + FBoundary; }

std::stringstream& TMultipartFormData::Data() {
  if (!FDataStream) throw Exception("The multipart body has been taken already");
  return *FDataStream;
}

void TMultipartFormData::AddField(std::string_view name, std::string_view value) {
  Data() << "--" << FBoundary << kCRLF << "Content-Disposition: form-data; name=\"" << name << "\"" << kCRLF << kCRLF
         << value << kCRLF;
}

void TMultipartFormData::AddPart(std::string_view fieldName, const std::string& bytes, std::string_view contentType,
                                 std::string_view fileName) {
  auto& data = Data();
  data << "--" << FBoundary << kCRLF << "Content-Disposition: form-data; name=\"" << fieldName << "\"";
  if (!fileName.empty()) data << "; filename=\"" << fileName << "\"";
  data << kCRLF << "Content-Type: " << MediaTypeFor(fileName, contentType) << kCRLF << kCRLF;
  data.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  data << kCRLF;
}

void TMultipartFormData::AddFile(std::string_view fieldName, const std::string& filePath, std::string_view contentType) {
  Data();
  errno = 0;
  std::ifstream in(filePath, std::ios::binary);
  if (!in) RaiseLastOSError(errno ? errno : ENOENT);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) RaiseLastOSError(errno ? errno : EIO);
  AddPart(fieldName, bytes, contentType, BaseName(filePath));
}

void TMultipartFormData::AddStream(std::string_view fieldName, std::istream& stream, std::string_view contentType,
                                   std::string_view fileName) {
  Data();
  stream.clear();
  stream.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  AddPart(fieldName, bytes, contentType, fileName);
}

std::shared_ptr<std::stringstream> TMultipartFormData::Stream() {
  if (!FDataStream) return nullptr;
  *FDataStream << "--" << FBoundary << "--" << kCRLF;
  FDataStream->seekg(0);
  return std::move(FDataStream);
}

std::shared_ptr<IMultipartFormDataGenerator> TMultipartFormDataFactory::Create() {
  return std::make_shared<TMultipartFormData>();
}

} // namespace Orvel
