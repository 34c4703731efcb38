// The solver of tarvo-pack in a Web Worker, so that the page never waits for it. One
// message in: {text, number, timeLimit, optimal, memoryMB}; messages out: {type:
// 'progress', progress} now and then, then {type: 'done', report}. The page cancels a
// search by ending the worker.
'use strict';

importScripts('tarvo-tools.js');

const tools = TarvoTools({
  onSolveProgress: (progress) => postMessage({ type: 'progress', progress }),
  printErr: (line) => console.error(line),
});

onmessage = async ({ data }) => {
  const module = await tools;
  let report;
  try {
    report = JSON.parse(module.ccall(
      'tools_solve', 'string', ['string', 'number', 'number', 'number', 'number'],
      [data.text, data.number, data.timeLimit, data.optimal ? 1 : 0, data.memoryMB]));
  } catch (error) {
    // The module itself failed: most likely the browser gave it no more memory.
    report = { status: 'error', message: `the solver stopped: ${error.message || error}` };
  }
  postMessage({ type: 'done', report });
};
