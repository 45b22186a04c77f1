// Times phe's evaluateCards over the deals that poker_deals wrote (one deal a line, cards as
// rank x 10 + suit with the Ace as 1), the cards turned into phe's names before timing.
//   node poker_vs_phe.mjs DEALS_FILE PHE_FOLDER
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const [dealsFile, pheFolder] = process.argv.slice(2);
const require = createRequire(join(resolve(pheFolder), 'package.json'));
const { evaluateCards } = require('phe');

const rankNames = ['', 'A', '2', '3', '4', '5', '6', '7', '8', '9', 'T', 'J', 'Q', 'K'];
const suitNames = ['', 's', 'h', 'd', 'c'];
const deals = readFileSync(dealsFile, 'utf8').trim().split('\n').map((line) =>
  line.trim().split(/\s+/).map(Number).map((c) => rankNames[Math.floor(c / 10)] + suitNames[c % 10]));

let evaluated = 0;
let checksum = 0;
const start = process.hrtime.bigint();
let elapsed = 0;
do {
  for (const deal of deals) checksum += evaluateCards(deal);
  evaluated += deals.length;
  elapsed = Number(process.hrtime.bigint() - start) / 1e9;
} while (elapsed < 0.5);
console.log(`phe evaluateCards: ${evaluated} deals in ${elapsed.toFixed(3)} s, ${(evaluated / elapsed).toFixed(0)} deals/s (checksum ${checksum})`);
