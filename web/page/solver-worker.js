// The solver and the generator of tarvo-pack in a Web Worker, so that the page never waits
// for them. One message in at a time, of two kinds:
//   {kind: 'solve' (or none), text, number, timeLimit, optimal, memoryMB}: messages out
//   {type: 'progress', progress} now and then, then {type: 'done', report};
//   {kind: 'generate', width, height, boxes, players, features, seed, minTurns, candidates,
//   memoryMB, timeLimit}: messages out {type: 'progress', progress} before every candidate,
//   then {type: 'done', report}.
// The page cancels either by ending the worker.
'use strict';

importScripts('tarvo-tools.js');

const tools = TarvoTools({
  onSolveProgress: (progress) => postMessage({ type: 'progress', progress }),
  onGenerateProgress: (progress) => postMessage({ type: 'progress', progress }),
  printErr: (line) => console.error(line),
});

function solve(module, data) {
  return module.ccall(
    'tools_solve', 'string', ['string', 'number', 'number', 'number', 'number'],
    [data.text, data.number, data.timeLimit, data.optimal ? 1 : 0, data.memoryMB]);
}

function generate(module, data) {
  return module.ccall(
    'tools_generate', 'string',
    ['number', 'number', 'number', 'number', 'string', 'string', 'number', 'number', 'number',
     'number'],
    [data.width, data.height, data.boxes, data.players, data.features, String(data.seed),
     data.minTurns, data.candidates, data.memoryMB, data.timeLimit]);
}

onmessage = async ({ data }) => {
  const module = await tools;
  const work = data.kind === 'generate' ? generate : solve;
  let report;
  try {
    report = JSON.parse(work(module, data));
  } catch (error) {
    // The module itself failed: most likely the browser gave it no more memory.
    const what = data.kind === 'generate' ? 'the generator' : 'the solver';
    report = { status: 'error', message: `${what} stopped: ${error.message || error}` };
  }
  postMessage({ type: 'done', report });
};
