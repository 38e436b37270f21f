'use strict';
// How big a stress run is. STRESS_SCALE (default 1, the bounded run that `npm test` makes)
// multiplies every size; `npm run stress` raises it. Only the test scripts read it.
const scale = Number(process.env.STRESS_SCALE ?? 1);
if (!(scale > 0)) throw new Error(`STRESS_SCALE must be a positive number, not "${process.env.STRESS_SCALE}"`);

// `base` scaled, and never below `least`.
function scaled(base, least = 1) {
  return Math.max(least, Math.round(base * scale));
}

module.exports = { scale, scaled };
