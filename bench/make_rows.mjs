// Writes the benchmark's data for N rows into a folder: the simulator's listings, the same
// rows as workbook rows for kobalist-demo (workbook.json: exhibit ID, SKU, stock, price from
// row 1 on), and as JSON for the Playwright peer. Every row is a plain update, so both tools load the same four pages per row.
//
// usage: node make_rows.mjs N FOLDER
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const count = Number.parseInt(process.argv[2], 10);
const folder = process.argv[3];
if (!(count > 0) || !folder) throw new Error('usage: node make_rows.mjs N FOLDER');
mkdirSync(folder, { recursive: true });

const listings = [];
const rows = [];
for (let i = 0; i < count; i++) {
  const exhibitId = String(20000000 + i);
  const sku = `BENCH-${String(i).padStart(5, '0')}`;
  listings.push({ exhibitId, sku, price: '1000', stock: '1', lowestPrice: 990,
    discontinued: false, omitField: '' });
  rows.push({ exhibitId, sku, stock: String(2 + (i % 7)), price: String(1200 + i) });
}
writeFileSync(join(folder, 'listings.json'), JSON.stringify({ listings }));
writeFileSync(join(folder, 'rows.json'), JSON.stringify(rows));
writeFileSync(join(folder, 'workbook.json'), JSON.stringify({
  rows: rows.map((r) => [Number(r.exhibitId), r.sku, Number(r.stock), Number(r.price)]),
}));
