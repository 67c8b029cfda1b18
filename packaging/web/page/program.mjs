// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The program started, once all it starts with is at hand: the
// configuration Emscripten's runtime (rukatto.js's createQtAppInstance)
// takes, the compiled module made with the runtime's imports, and what the
// program takes of the page, Module.rukattoPage (components/WebPage.h).
// Once it has drawn its first frame, the page shows it and registers the
// worker.
//
// Needs the page's #qtcanvas, the program's canvas, and rukatto.js run.
import { isMemory, memoryRefused, programStopped, wasmRefused } from "./failures.mjs";
import { whenDrawn } from "./first_frame.mjs";
import { fetchChecked } from "./fetch_checked.mjs";
import { marks } from "./marks.mjs";
import { ended, fail, windowShown } from "./message.mjs";
import { policyRefusesWasm } from "./policy.mjs";
import { secondPartComing, secondPartNow } from "./second_part.mjs";
import { Start, enterState, startState } from "./start_state.mjs";
import { registerWorker } from "./worker.mjs";

const canvas = document.getElementById("qtcanvas");

// module: rukatto.wasm compiled; picture: a promise of the bytes of
// startPicture, the crossing's PNG at the screen's scale; files: as
// files.mjs names them; classFile: as class_file.mjs fetches it.
export function run({ module, picture, startPicture, files, classFile }) {
  enterState(Start.starting);
  whenDrawn(canvas, () => {
    if (startState() !== Start.starting)
      return;
    enterState(Start.running);
    windowShown();
    registerWorker(secondPartComing());
  });
  const config = {
    // Qt's platform finds its canvas here, and the screen's font DPI.
    qtContainerElements: [canvas],
    qtFontDpi: 96,
    instantiateWasm(imports, instantiated) {
      WebAssembly.instantiate(module, imports).then((instance) => {
        performance.mark(marks.moduleInstantiated);
        instantiated(instance, module);
      },
        (error) => fail(policyRefusesWasm(error) ? wasmRefused() : isMemory(error) ? memoryRefused() : error));
      return {};
    },
    // The module's second part, made at the program's first call into it,
    // on the program's own memory and table.
    loadSplitModule: files.deferred && ((file, imports) => {
      let part;
      try {
        part = secondPartNow(files.deferred);
      } catch (error) {
        fail(error);
        throw error;
      }
      return [new WebAssembly.Instance(part, imports), part];
    }),
    locateFile: (name) => name,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (text) => fail(programStopped(text)),
    // A clean exit from main() leaves the program running; any other is
    // its end.
    quit: (code, exception) => {
      if (code !== 0)
        fail(programStopped(exception));
    },
    // What the program takes of the page (components/WebPage.h). It reads
    // its settings as it starts, and starts once the class's file has come;
    // so too its picture of the crossing at the screen's scale. Any other
    // scale it asks for later, on a zoom: that one, when it cannot be had,
    // is only missing, and the program draws from another.
    rukattoPage: {
      classFile,
      pictures: { [startPicture.name]: picture },
      fetchPicture: (name) => files.pictures[name] ? fetchChecked(files.pictures[name]) : Promise.reject(new Error(`no ${name}`)),
      ended,
    },
  };
  try {
    createQtAppInstance(config).catch(fail);
  } catch (error) {
    fail(isMemory(error) ? memoryRefused() : error);
  }
}
