// The jumps of the code view as arrows in a gutter to the left of the
// table: each jump gets a lane, nested jumps further out than the ones
// they enclose, so that no two arrows share a vertical stretch.
import { svg } from '../dom.js';

const LANE_WIDTH = 9;
const MARGIN = 6;

// Gives each jump {from, to} (row indexes) a lane: the first one free over
// its whole stretch, shortest jumps first so that they sit innermost.
function assignLanes(jumps) {
  const lanes = [];
  const sorted = [...jumps].sort((a, b) => Math.abs(a.to - a.from) - Math.abs(b.to - b.from));
  for (const jump of sorted) {
    const low = Math.min(jump.from, jump.to);
    const high = Math.max(jump.from, jump.to);
    let lane = 0;
    while ((lanes[lane] ?? []).some(([l, h]) => l <= high && low <= h)) lane++;
    (lanes[lane] ??= []).push([low, high]);
    jump.lane = lane;
  }
  return lanes.length;
}

// Draws the arrows for `jumps` between rows whose vertical centres are
// `centres` (pixels from the table's top); returns the SVG element.
export function drawArrows(jumps, centres, height) {
  const laneCount = assignLanes(jumps);
  const width = MARGIN * 2 + laneCount * LANE_WIDTH;
  const root = svg('svg', { class: 'arrows', width, height, 'aria-hidden': 'true' });
  const defs = svg('defs');
  const marker = svg('marker', {
    id: 'arrowhead', viewBox: '0 0 6 6', refX: 5, refY: 3, markerWidth: 6, markerHeight: 6, orient: 'auto',
  });
  marker.append(svg('path', { d: 'M0,0 L6,3 L0,6 z', class: 'arrowhead' }));
  defs.append(marker);
  root.append(defs);
  for (const jump of jumps) {
    const x = width - MARGIN - (jump.lane + 1) * LANE_WIDTH;
    const y1 = centres[jump.from];
    const y2 = centres[jump.to];
    const right = width - 1;
    const path = svg('path', {
      d: `M${right},${y1} H${x} V${y2} H${right}`,
      class: jump.to < jump.from ? 'arrow back' : 'arrow',
      'marker-end': 'url(#arrowhead)',
      'data-from': jump.fromTriple,
      'data-to': jump.toTriple,
    });
    root.append(path);
  }
  return root;
}
