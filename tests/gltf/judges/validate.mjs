// Runs the Khronos glTF validator over every .glb given on the command line, prints its
// summary for each, and fails on any error or warning.
import { readFile } from 'node:fs/promises';
import validator from 'gltf-validator';

let failed = false;
for (const path of process.argv.slice(2)) {
  const bytes = new Uint8Array(await readFile(path));
  const report = await validator.validateBytes(bytes, { maxIssues: 0 });
  const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
  const info = report.info ?? {};
  console.log(`${path}: ${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos, ${numHints} hints` +
              ` (${info.totalVertexCount ?? 0} vertices, ${info.totalTriangleCount ?? 0} triangles,` +
              ` ${info.drawCallCount ?? 0} draw calls, ${info.materialCount ?? 0} materials)`);
  for (const message of messages) {
    const severity = ['error', 'warning', 'info', 'hint'][message.severity];
    console.log(`  ${severity} ${message.code} at ${message.pointer ?? message.offset ?? ''}: ${message.message}`);
  }
  if (numErrors > 0 || numWarnings > 0) failed = true;
}
if (process.argv.length <= 2) {
  console.log('no file given');
  failed = true;
}
process.exit(failed ? 1 : 0);
