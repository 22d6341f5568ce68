// Builds the playground's static site: bundles and minifies the page's
// script, the worker and the style sheet with esbuild, and copies the page
// and the compiler's WebAssembly module beside them. The example menu is
// every examples/*.u, collected now, so that new examples need no change
// here.
//
//   node web/build.mjs --out SITE_DIR --wasm WASM_DIR --examples EXAMPLES_DIR
import { build } from 'esbuild';
import { copyFile, mkdir, readdir, readFile } from 'node:fs/promises';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));
const { values: args } = parseArgs({
  options: { out: { type: 'string' }, wasm: { type: 'string' }, examples: { type: 'string' } },
});
for (const name of ['out', 'wasm', 'examples']) {
  if (!args[name]) throw new Error(`missing --${name}`);
}

// [{name, source}] for every .u file, sorted by name.
async function collectExamples(dir) {
  const files = (await readdir(dir)).filter((f) => f.endsWith('.u')).sort();
  return Promise.all(files.map(async (f) => ({
    name: basename(f, '.u'),
    source: await readFile(join(dir, f), 'utf8'),
  })));
}

// Serves `import examples from 'unitc:examples'`.
function examplesPlugin(examples) {
  return {
    name: 'unitc-examples',
    setup(b) {
      b.onResolve({ filter: /^unitc:examples$/ }, () => ({ path: 'examples', namespace: 'unitc' }));
      b.onLoad({ filter: /.*/, namespace: 'unitc' }, () => ({ contents: JSON.stringify(examples), loader: 'json' }));
    },
  };
}

const examples = await collectExamples(args.examples);
await mkdir(args.out, { recursive: true });
const common = { bundle: true, minify: true, format: 'iife', target: 'es2020', logLevel: 'warning' };
await build({
  ...common,
  entryPoints: { app: join(here, 'src/main.js'), worker: join(here, 'src/run_worker.js') },
  outdir: args.out,
  plugins: [examplesPlugin(examples)],
});
await build({ ...common, entryPoints: [join(here, 'style.css')], outdir: args.out });
await copyFile(join(here, 'index.html'), join(args.out, 'index.html'));
for (const f of ['unitc.js', 'unitc.wasm']) await copyFile(join(args.wasm, f), join(args.out, f));
console.log(`site built in ${args.out} (${examples.length} examples)`);
