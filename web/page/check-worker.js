// The check of tarvo-pack in a Web Worker, so that drawing never waits for it. One
// message in: {seq, text}; one message out for it: {seq, result, millis}, result as
// tools_check gives it and millis the time the check took.
'use strict';

importScripts('tarvo-tools.js');

const tools = TarvoTools({ printErr: (line) => console.error(line) });

onmessage = async ({ data }) => {
  const module = await tools;
  const started = performance.now();
  const result = JSON.parse(module.ccall('tools_check', 'string', ['string'], [data.text]));
  postMessage({ seq: data.seq, result, millis: performance.now() - started });
};
