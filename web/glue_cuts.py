"""What pack_page.py cuts out of emscripten's loader script (emcc 3.1.6, as Debian ships it), before
terser drops what nothing reaches any more: the paths the page never takes. The page's first script
hands the module over itself (Module.instantiateWasm), so the module's file is never located, read
or fetched, and no base64 of emscripten's is ever decoded; the page never runs in a worker.

Each cut is the exact text emcc writes. A text that is not there exactly once stops the build with
its name: another emscripten writes another script, and the cuts must be looked at again rather
than silently skipped."""

import re

# (what, the text emcc writes, what takes its place)
GLUE_CUTS = [
    ("the script's own folder, and the readers of a worker's and of XMLHttpRequest's files",
     'if(ENVIRONMENT_IS_WEB||ENVIRONMENT_IS_WORKER){if(ENVIRONMENT_IS_WORKER){scriptDirectory=self.location.href}'
     'else if(typeof document!="undefined"&&document.currentScript){scriptDirectory=document.currentScript.src}'
     'if(scriptDirectory.indexOf("blob:")!==0){scriptDirectory=scriptDirectory.substr(0,scriptDirectory.replace('
     '/[?#].*/,"").lastIndexOf("/")+1)}else{scriptDirectory=""}{read_=(url=>{try{var xhr=new XMLHttpRequest;'
     'xhr.open("GET",url,false);xhr.send(null);return xhr.responseText}catch(err){var data=tryParseAsDataURI(url);'
     'if(data){return intArrayToString(data)}throw err}});if(ENVIRONMENT_IS_WORKER){readBinary=(url=>{try{var '
     'xhr=new XMLHttpRequest;xhr.open("GET",url,false);xhr.responseType="arraybuffer";xhr.send(null);return new '
     'Uint8Array(xhr.response)}catch(err){var data=tryParseAsDataURI(url);if(data){return data}throw err}})}'
     'readAsync=((url,onload,onerror)=>{var xhr=new XMLHttpRequest;xhr.open("GET",url,true);xhr.responseType='
     '"arraybuffer";xhr.onload=(()=>{if(xhr.status==200||xhr.status==0&&xhr.response){onload(xhr.response);'
     'return}var data=tryParseAsDataURI(url);if(data){onload(data.buffer);return}onerror()});xhr.onerror=onerror;'
     'xhr.send(null)})}setWindowTitle=(title=>document.title=title)}else{}',
     ""),
    ("the module's file name (pack_page.py has taken the module out of it)",
     'var wasmBinaryFile;wasmBinaryFile="";if(!isDataURI(wasmBinaryFile)){wasmBinaryFile=locateFile(wasmBinaryFile)}',
     ""),
    ("the module's instantiation from a file, a fetch or a data address, in place of the page's own",
     'if(Module["instantiateWasm"]){try{var exports=Module["instantiateWasm"](info,receiveInstance);return exports}'
     'catch(e){err("Module.instantiateWasm callback failed with error: "+e);return false}}instantiateAsync();'
     'return{}}',
     'return Module["instantiateWasm"](info,receiveInstance)}'),
    ("Module's views of the memory as 16-bit numbers, which nothing reads",
     'Module["HEAP16"]=HEAP16=new Int16Array(buf);', ""),
    ("Module's views of the memory as 16-bit, 32-bit unsigned and floating-point numbers, which nothing reads",
     'Module["HEAPU16"]=HEAPU16=new Uint16Array(buf);Module["HEAPU32"]=HEAPU32=new Uint32Array(buf);'
     'Module["HEAPF32"]=HEAPF32=new Float32Array(buf);Module["HEAPF64"]=HEAPF64=new Float64Array(buf)', ""),
    ("the preloaded files' tables", 'Module["preloadedImages"]={};Module["preloadedAudios"]={};', ""),
]

# Each exported function's stand-in, until its first call, is also a property of Module, which the
# page never reads: only the global stays.
EXPORT_STAND_IN = re.compile(r'var (\w+)=Module\["\1"\]=function\(\)\{return\(\1=Module\["\1"\]=(Module\["asm"\]\["\w+"\])\)'
                             r'\.apply\(null,arguments\)\};')


def cut(script):
    """The script without the paths of GLUE_CUTS; exits naming the first text not there exactly
    once."""
    for what, text, replacement in GLUE_CUTS:
        count = script.count(text)
        if count != 1:
            raise SystemExit(f"pack_page: emscripten's script has {count} of {what} where one was expected: "
                             "not the script of emcc 3.1.6; look at web/glue_cuts.py again")
        script = script.replace(text, replacement)
    stand_ins = script.count('"]=function(){return(')
    script, count = EXPORT_STAND_IN.subn(r"var \1=function(){return(\1=\2).apply(null,arguments)};", script)
    if count == 0 or count != stand_ins:
        raise SystemExit(f"pack_page: {count} of the {stand_ins} stand-ins of emscripten's exported functions "
                         "are as emcc 3.1.6 writes them; look at web/glue_cuts.py again")
    return script
